#include <QApplication>
#include <QTimer>
#include <ctime>

#include "tools/work_dir.h"
#include "ui/command_line.h"
#include "ui/main_window.h"
#include "ui/quit_signals.h"

int main(int argc, char* argv[]) {
  // --help, --version and refused arguments are answered before the
  // application object exists, so they need no display.
  const zun::CommandLine commandLine = zun::ParseCommandLine(argc, argv);
  if (const int status = zun::AnswerCommandLine(commandLine); status >= 0) return status;
  // The arguments are ours: Qt sees none, so a file named like one of its
  // options ("-reverse") stays a file.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);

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
      QTimer::singleShot(0, &mainWindow, [&] { mainWindow.OpenFiles(commandLine.files); });
      status = app.exec();
    }
    window = nullptr;
  }
  return status;
}
