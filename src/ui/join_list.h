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

  explicit JoinList(QWidget* parent);
  void RemoveSelected();

 signals:
  void filesDropped(const QStringList& paths);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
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
