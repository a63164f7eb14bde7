#pragma once

#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "ops/probe_answers.h"
#include "tools/tool_log.h"

namespace zun {

class ToolRun;

// Probes files with our probe helper: many files per process start, each
// file's answer as soon as it is there, a time limit for each file, and a new
// start right after a file on which the helper stalled or crashed. Files can
// be added while it runs; they are probed in the same run.
class ProbeQueue {
 public:
  enum class Outcome {
    Done,         // every file has its answer
    Cancelled,    // the user stopped it; some files have none
    Unavailable,  // the helper cannot run here: nothing could be checked
  };

  struct Hooks {
    std::function<void(std::size_t request, const ProbeAnswer& answer)> answered;
    std::function<void(ToolRun* run)> running;  // the helper run in progress; nullptr after
    std::function<void(ToolLog::Entry entry)> log;
    std::function<bool()> cancelRequested;
  };

  ProbeQueue(std::string program, int fileLimitMs, Hooks hooks);

  // Returns the request's number, counted from 0 in the order of adding.
  std::size_t Add(ProbeRequest request);
  std::size_t size() const { return requests_.size(); }

  // Probes until every file added has its answer; the window keeps answering
  // meanwhile (files added from its events are taken along).
  Outcome Run();

  static constexpr int kFileLimitMs = 10000;

 private:
  // One helper start for the files from `first_` on.
  Outcome RunBatch();
  void TakeLines(std::string_view chunk);

  std::string program_;
  int fileLimitMs_;
  Hooks hooks_;
  std::vector<ProbeRequest> requests_;
  std::size_t first_ = 0;     // the first file without an answer
  std::size_t batchStart_ = 0;  // the running batch: its first file
  std::size_t batchEnd_ = 0;    // and past its last
  std::string partialLine_;
  QTimer fileTimer_;
  bool timedOut_ = false;
};

}  // namespace zun
