#include "ui/drop_target.h"

#include <QDropEvent>
#include <QLineEdit>

#include "ui/join_list.h"

namespace zun {

namespace {

class FileDropFilter : public QObject {
 public:
  FileDropFilter(QLineEdit* field, std::function<void(const QString&)> onDrop)
      : QObject(field), onDrop_(std::move(onDrop)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (DroppedFiles(drag->mimeData()).isEmpty()) break;
        drag->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = DroppedFiles(drop->mimeData());
        if (files.isEmpty()) break;
        drop->acceptProposedAction();
        onDrop_(files.first());
        return true;
      }
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(const QString&)> onDrop_;
};

}  // namespace

void AcceptFileDrops(QLineEdit* field, std::function<void(const QString&)> onDrop) {
  field->setAcceptDrops(true);
  field->installEventFilter(new FileDropFilter(field, std::move(onDrop)));
}

}  // namespace zun
