/*
 * Holds the paths to join, in order, as a list widget whose items each carry a number of their
 * own, the exact path bytes when the text cannot hold them, and the probe's findings, which
 * JoinItemDelegate draws at the right of the row. AddPaths gives the numbers; PathAt and RowOf let
 * a running check find its items after the user has moved or removed rows. Drops from elsewhere
 * become filesDropped, drags within the list reorder it, and the Delete key or the context menu
 * removes the selection.
 */
#include "ui/join_list.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "ui/path_field.h"
#include "ui/paths.h"

namespace zun {

JoinList::JoinList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Move as the default action makes a drag inside the list reorder rows rather than copy them.
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setAcceptDrops(true);
  setItemDelegate(new JoinItemDelegate(this));
}

void JoinList::AddPaths(const QStringList& paths) {
  const int first = count();
  addItems(paths);  // one insertion for all of them
  // lastId_ starts at 0 and is raised before use, so the first number is 1 and no item has 0, the
  // number IdAt gives for a missing row.
  for (int row = first; row < count(); ++row) item(row)->setData(kIdRole, ++lastId_);
}

void JoinList::AddPaths(const std::vector<std::string>& paths) {
  QStringList texts;
  for (const auto& path : paths) texts << FromPath(path);
  const int first = count();
  AddPaths(texts);
  // When the text does not convert back to the same bytes (a path that is not UTF-8), the original
  // bytes are kept on the item.
  for (std::size_t i = 0; i < paths.size(); ++i)
    if (ToPath(texts[static_cast<qsizetype>(i)]) != paths[i])
      item(first + static_cast<int>(i))->setData(kPathRole, QByteArray::fromStdString(paths[i]));
}

std::string JoinList::PathAt(int row) const {
  const QListWidgetItem* at = item(row);
  // A row out of range gives an empty path.
  if (!at) return {};
  const QByteArray bytes = at->data(kPathRole).toByteArray();
  // Kept bytes hold only while the text still reads as they do.
  if (!bytes.isEmpty() && FromPath(bytes.toStdString()) == at->text()) return bytes.toStdString();
  return ToPath(at->text());
}

quint64 JoinList::IdAt(int row) const {
  const QListWidgetItem* at = item(row);
  return at ? at->data(kIdRole).toULongLong() : 0;
}

int JoinList::RowOf(quint64 id, int hint) const {
  // A hint out of range reads as number 0, which no item has, so the search falls through to the
  // full scan.
  if (IdAt(hint) == id) return hint;
  for (int row = 0; row < count(); ++row)
    if (IdAt(row) == id) return row;
  return -1;
}

void JoinList::RemoveSelected() {
  // takeItem removes the item from the list; delete then frees it.
  for (QListWidgetItem* item : selectedItems()) delete takeItem(row(item));
}

void JoinList::keyPressEvent(QKeyEvent* event) {
  // Without a selection, Delete goes to the base class like any other key.
  if (event->key() == Qt::Key_Delete && !selectedItems().isEmpty()) {
    RemoveSelected();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void JoinList::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* remove = menu.addAction(QStringLiteral("Remove from list"));
  remove->setObjectName(QStringLiteral("removeJoinItem"));
  // The shortcut only labels the entry; the Delete key itself is handled in keyPressEvent.
  remove->setShortcut(QKeySequence::Delete);
  remove->setEnabled(!selectedItems().isEmpty());
  if (menu.exec(event->globalPos()) == remove) RemoveSelected();
}

void JoinList::dragEnterEvent(QDragEnterEvent* event) {
  // Only a drag from elsewhere that carries files is accepted here; the list's own drags go to the
  // base class to reorder.
  if (event->source() != this && !DroppedPaths(event->mimeData()).empty()) {
    event->acceptProposedAction();
    return;
  }
  QListWidget::dragEnterEvent(event);
}

void JoinList::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() != this && !DroppedPaths(event->mimeData()).empty()) {
    event->acceptProposedAction();
    return;
  }
  QListWidget::dragMoveEvent(event);
}

void JoinList::dropEvent(QDropEvent* event) {
  // Files dropped from elsewhere are not inserted here: the signal hands them on, and a drop
  // without files is ignored.
  if (event->source() != this) {
    const std::vector<std::string> files = DroppedPaths(event->mimeData());
    if (!files.empty()) {
      event->acceptProposedAction();
      emit filesDropped(files);
    }
    return;
  }
  QListWidget::dropEvent(event);  // a move within the list: a new order
}

void JoinItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  const QString info = index.data(JoinList::kInfoRole).toString();
  if (info.isEmpty()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The path's area stops 12 px short of the info's width: with info 80 px wide, the path ends 92
  // px before the right edge, and the info is drawn 6 px in from it.
  const int infoWidth = option.fontMetrics.horizontalAdvance(info) + 12;
  QStyleOptionViewItem left = option;
  left.rect.setRight(option.rect.right() - infoWidth);
  // The selection highlight spans the row; the info sits on it at the right.
  QStyleOptionViewItem full = option;
  initStyleOption(&full, index);
  full.text.clear();
  // The row background is drawn over the full width with the text cleared, so the highlight also
  // lies under the info.
  option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &full, painter, option.widget);
  QStyledItemDelegate::paint(painter, left, index);
  painter->save();
  const bool selected = option.state & QStyle::State_Selected;
  // Highlighted text on a selected row, placeholder colour otherwise.
  painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
  painter->drawText(option.rect.adjusted(0, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter, info);
  painter->restore();
}

}  // namespace zun
