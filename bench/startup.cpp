// Start-up of the program against an empty Qt main window of the same size.
//
// Every measurement is a fresh process: the real program (zun-video-tools as
// built) or bench_startup_empty, built from this file with
// ZUN_BENCH_EMPTY_ONLY and linked with Qt Widgets alone. The clock starts in
// this driver just before posix_spawn. The end is the first frame: both are
// started with Qt's "qt.widgets.painting" log on, whose line "Flushing ... of"
// the top-level window comes once the whole window has been painted into its
// backing store and is handed to the platform. The driver stamps the moment
// that line arrives, reads the child's VmRSS from /proc/<pid>/status right
// then, and ends the child with SIGTERM. The log costs both sides alike per
// widget painted, which the program has more of; the parts diagnostic at the
// end measures in-process, without it.
#include <poll.h>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "bench_util.h"

#ifndef ZUN_BENCH_EMPTY_ONLY
#include "tools/work_dir.h"
#include "ui/artwork.h"
#include "ui/main_window.h"
#include "ui/texts.h"
#endif

namespace {

using zun::bench::NowMs;

// The program's own size: the backing store each side paints grows with it.
constexpr int kWidth = 985;
constexpr int kHeight = 693;
// bench_startup_empty: an empty window, or one with a single line of text
// (what any window with text pays for fonts; a diagnostic).
constexpr const char* kLabelMode = "--label";

// Sees the first paint event of any widget of the window. The frame is done
// once control is back in the event loop: the repaint manager paints every
// dirty widget and flushes the backing store in one go.
class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget* window, std::function<void()> done)
      : window_(window), done_(std::move(done)) {
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (seen_ || event->type() != QEvent::Paint) return false;
    const auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->window() != window_) return false;
    seen_ = true;
    QTimer::singleShot(0, this, done_);
    return false;
  }

 private:
  QWidget* window_;
  std::function<void()> done_;
  bool seen_ = false;
};

// For instruction counts (valgrind --tool=callgrind): either side ends at once
// when its first frame is painted, without tearing down, so that both profiles
// end at the same point.
constexpr const char* kFirstFrameMode = "--quit-at-first-frame";

bool HasArg(int argc, char** argv, const char* wanted) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], wanted) == 0) return true;
  return false;
}

#ifdef ZUN_BENCH_EMPTY_ONLY

int RunEmptyWindow(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.resize(kWidth, kHeight);
  if (HasArg(argc, argv, kLabelMode))
    window.setCentralWidget(new QLabel(QStringLiteral("Zun Video Tools")));
  std::optional<FirstPaint> quit;
  if (HasArg(argc, argv, kFirstFrameMode)) quit.emplace(&window, [] { _exit(0); });
  window.show();
  return app.exec();
}

#else

static_assert(kWidth == zun::kClientWidth && kHeight == zun::kClientHeight,
              "the empty window must be as large as the program's");

constexpr const char* kPartsMode = "--child-parts";
// A window that never paints must not hang the whole run.
constexpr double kChildTimeoutMs = 30000;
constexpr int kDiagnosticRuns = 5;
constexpr const char* kFirstFrameLine = "qt.widgets.painting: Flushing QRegion";

long ResidentKb(const std::string& statusFile) {
  std::ifstream status(statusFile);
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

struct Sample {
  double ms = 0;  // spawn to first frame
  double rssKb = 0;
};

// Our environment plus the given variables.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('=') + 1);
    bool replaced = false;
    for (const auto& mine : extra) replaced |= mine.rfind(name, 0) == 0;
    if (!replaced) env.push_back(text);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (auto& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts argv with its standard output (toStdout) or error output on a pipe;
// returns the pid and our end of the pipe.
std::pair<pid_t, int> Spawn(std::vector<std::string> argv, std::vector<std::string> env,
                            bool toStdout, double* started) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) zun::bench::Die("pipe2");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], toStdout ? 1 : 2);
  // Only the parts run gives its figures on standard output; its warnings can go.
  if (toStdout) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto args = Pointers(argv);
  auto envp = Pointers(env);
  *started = NowMs();
  pid_t pid = -1;
  const int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (error != 0) zun::bench::Die(argv[0] + ": posix_spawn: " + std::strerror(error));
  return {pid, fds[0]};
}

void Reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

Sample Measure(const std::vector<std::string>& argv) {
  double start = 0;
  const auto [pid, fd] = Spawn(argv,
                               EnvironmentWith({"QT_LOGGING_RULES=qt.widgets.painting=true",
                                                "QT_MESSAGE_PATTERN=%{category}: %{message}"}),
                               false, &start);
  std::string pending;
  std::string seen;
  Sample sample;
  char buffer[4096];
  while (sample.ms == 0) {
    pollfd in{fd, POLLIN, 0};
    const double left = kChildTimeoutMs - (NowMs() - start);
    if (left <= 0 || poll(&in, 1, static_cast<int>(left)) == 0) break;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; sample.ms == 0 && (end = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (line.rfind(kFirstFrameLine, 0) == 0) {
        sample.ms = NowMs() - start;
        sample.rssKb = static_cast<double>(ResidentKb("/proc/" + std::to_string(pid) + "/status"));
      } else if (line.rfind("qt.widgets.painting:", 0) != 0) {
        seen += line + "\n";
      }
    }
  }
  // The program closes the normal way and tidies its work directory; what it
  // still writes is read, so that it is not cut short by a broken pipe.
  kill(pid, SIGTERM);
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0 || (n < 0 && errno == EINTR)) continue;
    break;
  }
  close(fd);
  Reap(pid);
  if (sample.ms == 0) zun::bench::Die(argv[0] + " painted no frame; it said:\n" + seen);
  return sample;
}

template <typename Field>
double MedianOf(const std::vector<Sample>& samples, Field field) {
  std::vector<double> values;
  for (const auto& sample : samples) values.push_back(sample.*field);
  return zun::bench::Median(values);
}

// The program's start-up with its costly parts done one by one beforehand,
// each timed with the VmRSS it leaves: the first text measured (font set-up),
// the banner and the icon taken from the pixels the build drew, then the window,
// its show() and its first frame. Prints "milliseconds VmRSS" per part.
int RunProgramInParts(int argc, char** argv) {
  QApplication app(argc, argv);
  double t = NowMs();
  const auto mark = [&t] {
    const double now = NowMs();
    std::printf("%.4f %ld ", now - t, ResidentKb("/proc/self/status"));
    t = NowMs();
  };
  QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Zun Video Tools"));
  mark();
  const QImage banner = zun::BuiltInBanner();
  mark();
  const QIcon icon = zun::BuiltInWindowIcon();
  mark();
  zun::StartupValues values;
  values.tempDir = zun::CreateWorkDir(
      zun::WorkDirPath(zun::SystemTempDir(), zun::TimeStamp(std::time(nullptr))));
  zun::TfrmZunVDT window(std::move(values));
  mark();
  FirstPaint probe(&window, [&] {
    mark();
    std::printf("\n");
    std::fflush(stdout);
    QCoreApplication::quit();
  });
  window.show();
  mark();
  return app.exec();
}

// What main() does, ending at the first frame.
int RunProgramToFirstFrame(int argc, char** argv) {
  QApplication app(argc, argv);
  zun::StartupValues values;
  values.tempDir = zun::CreateWorkDir(
      zun::WorkDirPath(zun::SystemTempDir(), zun::TimeStamp(std::time(nullptr))));
  zun::TfrmZunVDT window(std::move(values));
  FirstPaint quit(&window, [] { _exit(0); });
  window.show();
  return app.exec();
}

std::vector<double> MeasureParts(const std::string& self) {
  double start = 0;
  const auto [pid, fd] = Spawn({self, kPartsMode}, EnvironmentWith({}), true, &start);
  std::string output;
  char buffer[512];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
    if (n > 0)
      output.append(buffer, static_cast<std::size_t>(n));
    else if (errno != EINTR)
      break;
  }
  close(fd);
  Reap(pid);
  std::vector<double> values;
  std::istringstream in(output);
  for (double value; in >> value;) values.push_back(value);
  if (values.size() != 12) zun::bench::Die("the parts run reported nothing");
  return values;
}

std::string SelfPath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) zun::bench::Die("cannot read /proc/self/exe");
  return std::string(path, static_cast<std::size_t>(n));
}

int Drive() {
  const std::string self = SelfPath();
  const std::string empty = self.substr(0, self.rfind('/') + 1) + "bench_startup_empty";
  const std::string program = ZUN_APP_PATH;
  for (const auto& path : {empty, program})
    if (access(path.c_str(), X_OK) != 0) zun::bench::Die(path + " is missing");
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The program's work directories go to a place of our own, away from /tmp.
  char temp[] = "/tmp/zun-bench-startup-XXXXXX";
  if (!mkdtemp(temp)) zun::bench::Die("mkdtemp");
  setenv("TEMP", temp, 1);

  const char* runsText = std::getenv("BENCH_STARTUP_RUNS");
  const int runs = std::max(10, runsText ? std::atoi(runsText) : 15);
  Measure({program});  // warm the page cache for both, uncounted
  Measure({empty});
  std::vector<Sample> programRuns;
  std::vector<Sample> emptyRuns;
  for (int i = 0; i < runs; ++i) {
    // ABBA order, so that neither side always runs right after the other.
    if (i % 2 == 0) {
      programRuns.push_back(Measure({program}));
      emptyRuns.push_back(Measure({empty}));
    } else {
      emptyRuns.push_back(Measure({empty}));
      programRuns.push_back(Measure({program}));
    }
  }

  const char* platform = std::getenv("QT_QPA_PLATFORM");
  std::printf(
      "startup: spawn to first frame painted, median of %d fresh processes each, "
      "alternated (platform %s)\n",
      runs, platform ? platform : "xcb");
  std::printf("  program       %7.1f ms  VmRSS %6.0f kB\n", MedianOf(programRuns, &Sample::ms),
              MedianOf(programRuns, &Sample::rssKb));
  std::printf("  empty window  %7.1f ms  VmRSS %6.0f kB\n", MedianOf(emptyRuns, &Sample::ms),
              MedianOf(emptyRuns, &Sample::rssKb));
  zun::bench::PrintTarget("startup time ratio",
                          MedianOf(programRuns, &Sample::ms) / MedianOf(emptyRuns, &Sample::ms),
                          1.25);
  zun::bench::PrintTarget(
      "startup memory ratio",
      MedianOf(programRuns, &Sample::rssKb) / MedianOf(emptyRuns, &Sample::rssKb), 1.25);

  // Where the program's start-up goes.
  std::vector<Sample> labelled;
  std::vector<std::vector<double> > parts;
  for (int i = 0; i < kDiagnosticRuns; ++i) {
    labelled.push_back(Measure({empty, kLabelMode}));
    parts.push_back(MeasureParts(self));
  }
  std::printf(
      "startup parts (median of %d): an empty window with one label %.1f ms, VmRSS %.0f "
      "kB\n",
      kDiagnosticRuns, MedianOf(labelled, &Sample::ms), MedianOf(labelled, &Sample::rssKb));
  const char* names[] = {"first text measured (fonts)",     "banner taken", "icon taken",
                         "window built", "show()",       "first frame"};
  std::printf("  program in-process, one part after the other:");
  for (std::size_t i = 0; i < std::size(names); ++i) {
    std::vector<double> ms;
    std::vector<double> kb;
    for (const auto& run : parts) {
      ms.push_back(run[2 * i]);
      kb.push_back(run[2 * i + 1]);
    }
    std::printf("%s %s %.1f ms (VmRSS %.0f kB)", i ? "," : "", names[i], zun::bench::Median(ms),
                zun::bench::Median(kb));
  }
  std::printf("\n");
  rmdir(temp);
  return 0;
}

#endif  // ZUN_BENCH_EMPTY_ONLY

}  // namespace

int main(int argc, char** argv) {
#ifdef ZUN_BENCH_EMPTY_ONLY
  return RunEmptyWindow(argc, argv);
#else
  if (HasArg(argc, argv, kPartsMode)) return RunProgramInParts(argc, argv);
  if (HasArg(argc, argv, kFirstFrameMode)) return RunProgramToFirstFrame(argc, argv);
  return Drive();
#endif
}
