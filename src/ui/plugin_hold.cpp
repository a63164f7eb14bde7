#include "ui/plugin_hold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <optional>

namespace zun {

namespace {

std::optional<QStringList>& HeldPaths() {
  static std::optional<QStringList> paths;
  return paths;
}

class FirstFrameWatch : public QObject {
 public:
  explicit FirstFrameWatch(QWidget* window) : QObject(window) { window->installEventFilter(this); }
  // A window that goes without ever being shown.
  ~FirstFrameWatch() override { ReleasePluginHold(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The window is painted before its children; the frame is whole once
    // control is back in the event loop.
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        ReleasePluginHold();
        deleteLater();
      });
    }
    return false;
  }
};

}  // namespace

void HoldPluginsUntilFirstFrame(QWidget* window) {
  if (HeldPaths()) return;
  HeldPaths() = QCoreApplication::libraryPaths();
  QCoreApplication::setLibraryPaths({});
  new FirstFrameWatch(window);
}

void ReleasePluginHold() {
  if (!HeldPaths()) return;
  const QStringList paths = *HeldPaths();
  HeldPaths().reset();
  QCoreApplication::setLibraryPaths(paths);
}

}  // namespace zun
