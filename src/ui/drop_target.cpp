/*
 * Installs an event filter on a line edit that takes over drags carrying local files and passes
 * the first file's path to a callback; other drags fall through to the edit's own handling.
 */
#include "ui/drop_target.h"

#include <QDropEvent>
#include <QLineEdit>

#include "ui/path_field.h"

namespace zun {

namespace {

class FileDropFilter : public QObject {
 public:
  // Parented to the field, so the filter is deleted along with it.
  FileDropFilter(QLineEdit* field, std::function<void(const std::string&)> onDrop)
      : QObject(field), onDrop_(std::move(onDrop)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // A drag with no local paths breaks out to the default handling, which keeps plain text
        // drops working.
        if (DroppedPaths(drag->mimeData()).empty()) break;
        drag->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::vector<std::string> files = DroppedPaths(drop->mimeData());
        if (files.empty()) break;
        drop->acceptProposedAction();
        onDrop_(files.front());
        return true;
      }
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(const std::string&)> onDrop_;
};

}  // namespace

void AcceptFileDrops(QLineEdit* field, std::function<void(const std::string&)> onDrop) {
  field->setAcceptDrops(true);
  field->installEventFilter(new FileDropFilter(field, std::move(onDrop)));
}

}  // namespace zun
