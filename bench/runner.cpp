// The cost of running a tool: the window's RunTool (event loop, pipes, log)
// and RunToolBlocking, each against a plain posix_spawn + waitpid loop, on a
// program that does nothing. The same runs are also made with 1 GiB of
// touched memory in this process, which must not make starting a tool any
// slower. Blocks of runs alternate between the runners, and the process
// alternates between its small size and the large one, so that other load on
// the machine falls on every figure alike.
#include <sys/mman.h>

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
constexpr int kRuns = 500;   // per runner and process size
constexpr int kRounds = 20;  // each round makes kRuns / kRounds runs per runner and size
constexpr std::size_t kBallast = std::size_t{1} << 30;
constexpr useconds_t kSettleMicros = 400000;
const char* const kSizes[] = {"small process", "with 1 GiB touched"};

struct Runner {
  const char* name;
  std::function<void()> runOnce;
  std::vector<double> blockMicros[2];  // mean microseconds per run, per block and size
};

double PerRunMicros(const Runner& runner, int size) {
  return zun::bench::Median(runner.blockMicros[size]);
}

void RunBlocks(std::vector<Runner>& runners, int size, int round) {
  // The order of the runners turns from round to round, so that none is
  // always first after another.
  for (std::size_t k = 0; k < runners.size(); ++k) {
    Runner& runner = runners[(k + static_cast<std::size_t>(round)) % runners.size()];
    const double start = NowMs();
    for (int i = 0; i < kRuns / kRounds; ++i) runner.runOnce();
    runner.blockMicros[size].push_back((NowMs() - start) * 1000.0 / (kRuns / kRounds));
  }
}

// Mapped and written to, so that every page is really there and would have
// to be copied by anything that forks; unmapped again after the blocks.
void RunBlocksWithBallast(std::vector<Runner>& runners, int round) {
  void* ballast =
      mmap(nullptr, kBallast, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (ballast == MAP_FAILED) zun::bench::Die("cannot map 1 GiB");
  std::memset(ballast, 0x5a, kBallast);
  // Right after touching (or unmapping) 1 GiB every spawn, the plain one too,
  // is slower for a moment (caches, the kernel catching up); that is not what
  // is measured here.
  usleep(kSettleMicros);
  RunBlocks(runners, 1, round);
  munmap(ballast, kBallast);
  usleep(kSettleMicros);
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
  for (auto& runner : runners)
    for (int i = 0; i < kRuns / kRounds; ++i) runner.runOnce();  // warm-up, uncounted

  for (int round = 0; round < kRounds; ++round) {
    if (round % 2 == 0) {
      RunBlocks(runners, 0, round);
      RunBlocksWithBallast(runners, round);
    } else {
      RunBlocksWithBallast(runners, round);
      RunBlocks(runners, 0, round);
    }
  }

  for (int size = 0; size < 2; ++size) {
    std::printf("runner: %s, %d runs of %s per runner, median of %d blocks\n", kSizes[size], kRuns,
                kTrivial, kRounds);
    for (const auto& runner : runners)
      std::printf("  %-18s %8.1f us per run\n", runner.name, PerRunMicros(runner, size));
    for (std::size_t i = 1; i < runners.size(); ++i)
      zun::bench::PrintTarget(
          std::string(kSizes[size]) + ": " + runners[i].name + " / plain spawn ratio",
          PerRunMicros(runners[i], size) / PerRunMicros(runners[0], size), 1.15);
  }
  for (std::size_t i = 0; i < runners.size(); ++i) {
    const std::string label =
        std::string("growth with 1 GiB: ") + runners[i].name + " with / without ratio";
    const double ratio = PerRunMicros(runners[i], 1) / PerRunMicros(runners[i], 0);
    if (i == 0)
      zun::bench::PrintFigure(label, ratio, "");
    else
      zun::bench::PrintTarget(label, ratio, 1.15);
  }

  window.reset();
  rmdir(temp);
  return 0;
}
