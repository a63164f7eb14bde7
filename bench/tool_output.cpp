// What a tool's error output costs the window.
//
// Memory: a tool prints 100 MB without a line break (and then 100 MB of
// progress records) inside a job step, so that the progress parser, the kept
// error output and the tool log all see it; the window's resident memory is
// sampled every few milliseconds, and its peak and what stays afterwards are
// set against the memory before.
//
// Blocking: our own standard error is a pipe that nobody reads (a terminal
// paused with Ctrl-S, a slow pipe); a tool writes 20 MB to its error output,
// which the window passes on; a 10 ms timer notes how late each tick comes,
// against the same timer with the same tool while standard error goes to
// /dev/null.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>

#include "bench_util.h"
#include "tools/error_output.h"
#include "ui/main_window.h"
#include "ui/progress_panel.h"

namespace {

constexpr int kIntervalMs = 10;
constexpr double kMemoryLimitMb = 8.0;
constexpr double kLatenessLimitMs = 50.0;

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// A tool that writes to its error output, as a shell pipeline.
zun::ArgString Writer(const std::string& script) {
  zun::ArgString args;
  args.Text("-c \"").Path(script).Text("\"");
  return args;
}

const char* const kNoLineBreak =
    "head -c 100000000 /dev/zero | tr '\\000' x >&2; "
    "yes 'frame=  100 fps=25 q=28.0 size=    256kB time=00:00:04.00 bitrate= 524.3kbits/s "
    "speed=1.00x' | head -c 100000000 | tr '\\n' '\\r' >&2";
const char* const kTwentyMb = "head -c 20000000 /dev/zero | tr '\\000' e >&2";

// Runs the tool as one step of a job, so that the progress panel reads along.
void RunAsStep(zun::TfrmZunVDT& window, const char* script) {
  window.progressPanel()->StartJob(1);
  zun::StepLength length;
  length.kind = zun::StepLength::Kind::FirstInput;
  window.progressPanel()->StartStep(length);
  window.RunTool("/bin/sh", Writer(script));
  window.progressPanel()->Finish(zun::ProgressPanel::Outcome::Finished);
}

struct Lateness {
  std::vector<double> lateMs;
  double Max() const { return lateMs.empty() ? 0 : *std::max_element(lateMs.begin(), lateMs.end()); }
};

Lateness TimeTicks(const std::function<void()>& work) {
  Lateness result;
  QTimer timer;
  QElapsedTimer clock;
  qint64 last = -1;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setInterval(kIntervalMs);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (last >= 0) result.lateMs.push_back(static_cast<double>(now - last) / 1e6 - kIntervalMs);
    last = now;
  });
  clock.start();
  timer.start();
  work();
  timer.stop();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QTemporaryDir temp(QDir::tempPath() + "/zun-bench-tool-output-XXXXXX");
  if (!temp.isValid()) zun::bench::Die("no temporary directory");
  QDir(temp.path()).mkdir("work");
  zun::TfrmZunVDT window(zun::StartupValues{QFile::encodeName(temp.filePath("work/")).toStdString(), {}});
  window.show();
  QApplication::processEvents();

  // Memory.
  {
    const zun::bench::SilencedStderr quiet;
    RunAsStep(window, "echo warming up >&2");  // the runner's first-use costs
    const double before = ResidentMb();
    double peak = before;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, ResidentMb()); });
    sampler.start(2);
    const double start = zun::bench::NowMs();
    RunAsStep(window, kNoLineBreak);
    const double ms = zun::bench::NowMs() - start;
    sampler.stop();
    peak = std::max(peak, ResidentMb());
    const double after = ResidentMb();
    std::printf("tool output: 100 MB without a line break, then 100 MB of progress records, in "
                "%.0f ms; resident memory %.1f MB before, %.1f MB at most, %.1f MB after\n",
                ms, before, peak, after);
    zun::bench::PrintTarget("tool output: memory growth at most while a tool prints 200 MB",
                            peak - before, kMemoryLimitMb, " MB");
    zun::bench::PrintTarget("tool output: memory kept after the run", after - before,
                            kMemoryLimitMb, " MB");
  }

  // Blocking, side by side: the same tool with standard error on /dev/null
  // and on a pipe that nobody reads.
  Lateness free, blocked;
  {
    const zun::bench::SilencedStderr quiet;
    free = TimeTicks([&] { window.RunTool("/bin/sh", Writer(kTwentyMb)); });
  }
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) zun::bench::Die("pipe");
  const int saved = fcntl(2, F_DUPFD_CLOEXEC, 3);
  dup2(pipeEnds[1], 2);
  blocked = TimeTicks([&] {
    window.RunTool("/bin/sh", Writer(kTwentyMb));
    // Our own writes to standard error from now on must not wait either.
    for (int i = 0; i < 1000; ++i) zun::PassOnErrorOutput(std::string(1024, 'w'));
  });
  // The pipe is read again: what waited is written, then the note on what was
  // dropped; all of it goes nowhere here.
  fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
  char sink[65536];
  while (!zun::WaitForPassedOnErrorOutput(10))
    while (read(pipeEnds[0], sink, sizeof sink) > 0) {
    }
  dup2(saved, 2);
  close(saved);
  close(pipeEnds[1]);
  std::printf("tool output: a tool writing 20 MB to its error output; event-loop lateness of "
              "a %d ms timer: with standard error on /dev/null %zu ticks, maximum %.1f ms; "
              "with standard error blocked %zu ticks, maximum %.1f ms, 99th percentile %.1f ms\n",
              kIntervalMs, free.lateMs.size(), free.Max(), blocked.lateMs.size(), blocked.Max(),
              zun::bench::Percentile(blocked.lateMs, 99));
  if (blocked.lateMs.size() < 10) zun::bench::Die("the event loop hardly ran");
  zun::bench::PrintTarget("tool output: longest event-loop stall with standard error blocked",
                          blocked.Max(), kLatenessLimitMs * 2, " ms");
  zun::bench::PrintTarget("tool output: 99th percentile lateness with standard error blocked",
                          zun::bench::Percentile(blocked.lateMs, 99), kLatenessLimitMs, " ms");
  close(pipeEnds[0]);
  return 0;
}
