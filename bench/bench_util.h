#pragma once

// What every benchmark shares: a monotonic clock that other processes read
// alike, order statistics, a plain spawn-and-wait to compare against, and the
// one format in which a figure is printed next to its target.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace zun::bench {

// CLOCK_MONOTONIC is one clock for the whole system, so a child's reading can
// be set against the moment its parent spawned it.
inline double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// User plus system time so far, of this process (RUSAGE_SELF) or of its
// reaped children (RUSAGE_CHILDREN). Less at the mercy of other load on the
// machine than the wall clock.
inline double CpuMs(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Linear interpolation between the nearest ranks; p in [0, 100].
inline double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const double rank = p / 100.0 * static_cast<double>(values.size() - 1);
  const auto low = static_cast<std::size_t>(std::floor(rank));
  const auto high = static_cast<std::size_t>(std::ceil(rank));
  const double weight = rank - static_cast<double>(low);
  return values[low] * (1.0 - weight) + values[high] * weight;
}

inline double Median(const std::vector<double>& values) { return Percentile(values, 50.0); }

// "label: 1.12 (target <= 1.25)", with MISSED after a figure beyond its target.
inline void PrintTarget(const std::string& label, double value, double limit,
                        const char* unit = "") {
  const bool missed = !(value <= limit);
  std::printf("%s: %.3f%s (target <= %.2f%s)%s\n", label.c_str(), value, unit, limit, unit,
              missed ? "  MISSED" : "");
  std::fflush(stdout);
}

inline void PrintFigure(const std::string& label, double value, const char* unit) {
  std::printf("%s: %.3f%s\n", label.c_str(), value, unit);
  std::fflush(stdout);
}

[[noreturn]] inline void Die(const std::string& message) {
  std::fprintf(stderr, "benchmark failed: %s\n", message.c_str());
  std::exit(2);
}

// The reference every runner is measured against: posix_spawn and waitpid,
// descriptors inherited, nothing read.
// With nullStdout the standard output goes to /dev/null (for a probe, whose
// output the window reads and the benchmark has no use for).
inline int SpawnAndWait(const std::vector<std::string>& argv, bool nullStdout = false) {
  std::vector<char*> words;
  for (const auto& word : argv) words.push_back(const_cast<char*>(word.c_str()));
  words.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (nullStdout) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, words[0], &actions, nullptr, words.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) Die(argv[0] + ": posix_spawn: " + std::to_string(error));
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) Die("waitpid failed");
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// While it lives, our standard error (and with it what tools pass on to it)
// goes to /dev/null; the benchmark's own figures go to standard output.
class SilencedStderr {
 public:
  SilencedStderr() : saved_(fcntl(2, F_DUPFD_CLOEXEC, 3)) {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ < 0 || null < 0) Die("cannot redirect standard error");
    dup2(null, 2);
    close(null);
  }
  ~SilencedStderr() {
    dup2(saved_, 2);
    close(saved_);
  }
  SilencedStderr(const SilencedStderr&) = delete;
  SilencedStderr& operator=(const SilencedStderr&) = delete;

 private:
  int saved_;
};

}  // namespace zun::bench
