#include <QApplication>
#include <ctime>

#include "tools/work_dir.h"
#include "ui/main_window.h"
#include "ui/quit_signals.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);

  // The work directory and the tools' paths are fixed before any window exists.
  zun::StartupValues values;
  values.tempDir =
      zun::CreateWorkDir(zun::WorkDirPath(zun::SystemTempDir(), zun::TimeStamp(std::time(nullptr))));

  int status = 0;
  {
    zun::TfrmZunVDT window(std::move(values));
    zun::CloseOnQuitSignals(&window);
    window.show();
    status = app.exec();
  }
  return status;
}
