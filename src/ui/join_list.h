#pragma once

#include <QListWidget>
#include <QStyledItemDelegate>
#include <string>
#include <vector>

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
  // A path whose bytes the item's text cannot hold (not UTF-8), kept as given.
  static constexpr int kPathRole = Qt::UserRole + 3;

  explicit JoinList(QWidget* parent);
  void RemoveSelected();

  // Appends items for these paths, each with a new number.
  void AddPaths(const QStringList& paths);
  void AddPaths(const std::vector<std::string>& paths);
  // The exact path of a row: its kept bytes while its text is unchanged.
  std::string PathAt(int row) const;
  quint64 IdAt(int row) const;
  // The row of the item with this number, looked for first at `hint`; -1
  // once the item is gone.
  int RowOf(quint64 id, int hint) const;

 signals:
  void filesDropped(const std::vector<std::string>& paths);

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


}  // namespace zun
