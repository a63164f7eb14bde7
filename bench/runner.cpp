// The cost of running a tool: the window's RunTool (event loop, pipes, log)
// and RunToolBlocking, each against a plain posix_spawn + waitpid loop, on a
// program that does nothing. Then the same with 1 GiB of touched memory in
// this process, which must not make starting a tool any slower.
#include <QApplication>
#include <cstring>
#include <functional>
#include <memory>

#include "bench_util.h"
#include "tools/tool_runner.h"
#include "ui/main_window.h"

namespace {

using zun::bench::NowMs;

constexpr const char* kTrivial = "/bin/true";
constexpr int kRuns = 500;   // per runner and memory size
constexpr int kBlocks = 20;  // the runs come in alternating blocks of kRuns / kBlocks

struct Runner {
  const char* name;
  std::function<void()> runOnce;
  std::vector<double> blockMicros;  // mean microseconds per run, one per block
};

double PerRunMicros(const Runner& runner) { return zun::bench::Median(runner.blockMicros); }

// Every runner runs kRuns times; the order of the runners turns from block to
// block so that none is always first after another.
void Measure(std::vector<Runner>& runners) {
  for (auto& runner : runners) {
    runner.blockMicros.clear();
    for (int i = 0; i < kRuns / kBlocks / 2; ++i) runner.runOnce();  // warm-up, uncounted
  }
  for (int block = 0; block < kBlocks; ++block) {
    for (std::size_t k = 0; k < runners.size(); ++k) {
      Runner& runner = runners[(k + static_cast<std::size_t>(block)) % runners.size()];
      const double start = NowMs();
      for (int i = 0; i < kRuns / kBlocks; ++i) runner.runOnce();
      runner.blockMicros.push_back((NowMs() - start) * 1000.0 / (kRuns / kBlocks));
    }
  }
}

void PrintRound(const char* title, const std::vector<Runner>& runners) {
  std::printf("runner: %s, %d runs of %s each, median of %d alternated blocks\n", title, kRuns,
              kTrivial, kBlocks);
  for (const auto& runner : runners)
    std::printf("  %-18s %8.1f us per run\n", runner.name, PerRunMicros(runner));
  const double plain = PerRunMicros(runners[0]);
  for (std::size_t i = 1; i < runners.size(); ++i)
    zun::bench::PrintTarget(std::string(title) + ": " + runners[i].name + " / plain spawn ratio",
                            PerRunMicros(runners[i]) / plain, 1.15);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  char temp[] = "/tmp/zun-bench-runner-XXXXXX";
  if (!mkdtemp(temp)) zun::bench::Die("mkdtemp");
  auto window = std::make_unique<zun::TfrmZunVDT>(
      zun::StartupValues{std::string(temp) + "/", zun::ToolPaths{}});
  window->show();
  QApplication::processEvents();

  const zun::ArgString noArgs;
  std::vector<Runner> runners{
      {"plain spawn", [] { zun::bench::SpawnAndWait({kTrivial}); }, {}},
      {"window RunTool", [&] { window->RunTool(kTrivial, noArgs); }, {}},
      {"RunToolBlocking", [&] { zun::RunToolBlocking(kTrivial, noArgs); }, {}},
  };

  Measure(runners);
  PrintRound("small process", runners);
  std::vector<double> before;
  for (const auto& runner : runners) before.push_back(PerRunMicros(runner));

  // Touched, so that every page is really mapped and would have to be copied
  // by anything that forks.
  constexpr std::size_t kGiB = std::size_t{1} << 30;
  std::unique_ptr<char[]> ballast(new char[kGiB]);
  std::memset(ballast.get(), 0x5a, kGiB);
  Measure(runners);
  PrintRound("with 1 GiB touched", runners);
  for (std::size_t i = 0; i < runners.size(); ++i) {
    const std::string label =
        std::string("growth with 1 GiB: ") + runners[i].name + " with / without ratio";
    if (i == 0)
      zun::bench::PrintFigure(label, PerRunMicros(runners[i]) / before[i], "");
    else
      zun::bench::PrintTarget(label, PerRunMicros(runners[i]) / before[i], 1.15);
  }
  // Keeps the ballast alive and touched to the end of the measurement.
  if (ballast[kGiB - 1] != 0x5a) return 1;

  window.reset();
  rmdir(temp);
  return 0;
}
