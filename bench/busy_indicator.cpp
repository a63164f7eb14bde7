// The CPU a busy progress indicator costs, for a step of no known length:
// ours (the job's bar with a block sweeping over it a few times a second)
// against Qt's own busy bar (a QProgressBar with range 0..0, animated by the
// style) and against the same window showing no progress at all. Rounds of a
// few seconds alternate between the three. Under X, the X server's CPU is
// reported too (it draws what we send it).
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "bench_util.h"
#include "ui/main_window.h"
#include "ui/progress_panel.h"

namespace {

constexpr int kRoundMs = 3000;
constexpr int kRounds = 3;
constexpr double kLimitMsPerS = 5.0;

// The X server that serves our display, if it can be found: a process named
// Xvfb or Xorg with our display among its arguments.
pid_t FindXServer() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return -1;
  std::string ours(display);
  if (const auto dot = ours.find('.', ours.find(':')); dot != std::string::npos) ours.resize(dot);
  DIR* proc = opendir("/proc");
  if (!proc) return -1;
  pid_t found = -1;
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    if (name != "Xvfb" && name != "Xorg") continue;
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    for (std::string arg; std::getline(cmdline, arg, '\0');)
      if (arg == ours) found = pid;
    if (found > 0) break;
  }
  closedir(proc);
  return found;
}

double ProcessCpuMs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);
  return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Cost {
  std::vector<double> selfMsPerS;
  std::vector<double> serverMsPerS;
};

void Measure(Cost& cost, pid_t server) {
  const double self = zun::bench::CpuMs(RUSAGE_SELF);
  const double x = server > 0 ? ProcessCpuMs(server) : 0;
  const double start = zun::bench::NowMs();
  QEventLoop loop;
  QTimer::singleShot(kRoundMs, &loop, &QEventLoop::quit);
  loop.exec();
  const double seconds = (zun::bench::NowMs() - start) / 1000.0;
  cost.selfMsPerS.push_back((zun::bench::CpuMs(RUSAGE_SELF) - self) / seconds);
  if (server > 0) cost.serverMsPerS.push_back((ProcessCpuMs(server) - x) / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QTemporaryDir temp(QDir::tempPath() + "/zun-bench-busy-XXXXXX");
  if (!temp.isValid()) zun::bench::Die("no temporary directory");
  QDir(temp.path()).mkdir("work");
  zun::TfrmZunVDT window(
      zun::StartupValues{QFile::encodeName(temp.filePath("work/")).toStdString(), {}});
  window.show();
  QApplication::processEvents();
  const pid_t server = QGuiApplication::platformName() == QLatin1String("xcb") ? FindXServer() : -1;

  // Qt's own busy bar, where ours sits, for comparison.
  auto* qtBar = new QProgressBar(window.status);
  qtBar->setTextVisible(false);
  qtBar->setFixedSize(140, 13);
  window.status->addPermanentWidget(qtBar);
  qtBar->hide();

  zun::ProgressPanel* panel = window.progressPanel();
  Cost idle, ours, qt;
  for (int round = 0; round < kRounds; ++round) {
    Measure(idle, server);

    panel->StartJob(1);
    panel->StartStep(zun::StepLength{});  // no measure: busy
    Measure(ours, server);
    panel->Finish(zun::ProgressPanel::Outcome::Cancelled);

    qtBar->setRange(0, 0);
    qtBar->show();
    Measure(qt, server);
    qtBar->hide();
    qtBar->setRange(0, 100);
  }

  const double idleMs = zun::bench::Median(idle.selfMsPerS);
  const double oursMs = zun::bench::Median(ours.selfMsPerS);
  const double qtMs = zun::bench::Median(qt.selfMsPerS);
  std::printf("busy indicator (%s): CPU of the window, median of %d rounds of %d ms: idle %.2f "
              "ms/s, our busy bar %.2f ms/s, Qt's busy bar %.2f ms/s\n",
              qPrintable(QGuiApplication::platformName()), kRounds, kRoundMs, idleMs, oursMs, qtMs);
  if (server > 0)
    std::printf("busy indicator: CPU of the X server (pid %d): idle %.2f ms/s, our busy bar "
                "%.2f ms/s, Qt's busy bar %.2f ms/s\n",
                static_cast<int>(server), zun::bench::Median(idle.serverMsPerS),
                zun::bench::Median(ours.serverMsPerS), zun::bench::Median(qt.serverMsPerS));
  zun::bench::PrintFigure("busy indicator: Qt's busy bar, CPU beyond idle", qtMs - idleMs, " ms/s");
  zun::bench::PrintTarget("busy indicator: our busy bar, CPU beyond idle", oursMs - idleMs,
                          kLimitMsPerS, " ms/s");
  return 0;
}
