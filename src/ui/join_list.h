#pragma once

#include <QListWidget>
#include <QStyledItemDelegate>

namespace zun {

// The join list: items are full paths, in join order. The user can drop files
// on it from a file manager, drag items into another order and remove the
// selected one (Delete key or its own context menu). Each item can carry what
// a probe found out (duration, picture size), drawn after the path.
class JoinList : public QListWidget {
  Q_OBJECT

 public:
  static constexpr int kInfoRole = Qt::UserRole + 1;
  // A number of its own for each item, kept through moves: a check that runs
  // while the user edits the list finds its items by it.
  static constexpr int kIdRole = Qt::UserRole + 2;

  explicit JoinList(QWidget* parent);
  void RemoveSelected();

  // Appends items for these paths, each with a new number.
  void AddPaths(const QStringList& paths);
  quint64 IdAt(int row) const;
  // The row of the item with this number, looked for first at `hint`; -1
  // once the item is gone.
  int RowOf(quint64 id, int hint) const;

 signals:
  void filesDropped(const QStringList& paths);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  quint64 lastId_ = 0;
};

class JoinItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

// The local files a drag from a file manager carries, in order.
QStringList DroppedFiles(const QMimeData* data);

}  // namespace zun
