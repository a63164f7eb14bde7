#include <QApplication>
#include <ctime>

#include "tools/work_dir.h"
#include "ui/main_window.h"
#include "ui/quit_signals.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);

  zun::TfrmZunVDT* window = nullptr;
  bool quitBeforeShown = false;
  zun::OnQuitSignals(&app, [&] {
    if (window) window->CloseWithoutAsking();
    else quitBeforeShown = true;
  });

  // The work directory and the tools' paths are fixed before any window exists.
  zun::StartupValues values;
  // A temporary directory that others can rename entries in is passed over.
  values.tempDir = zun::CreateWorkDir(zun::WorkDirPath(zun::SafeTempBase(zun::SystemTempDir()),
                                                       zun::TimeStamp(std::time(nullptr))));

  int status = 0;
  {
    zun::TfrmZunVDT mainWindow(std::move(values));
    QCoreApplication::processEvents();  // a quit request that came during start-up
    window = &mainWindow;
    if (!quitBeforeShown) {
      mainWindow.show();
      status = app.exec();
    }
    window = nullptr;
  }
  return status;
}
