/*
 * Runs the probe helper over batches of queued requests, reading its answers line by line from
 * standard output and passing each to the answered hook. Run repeats RunBatch until first_ reaches
 * the end of requests_, so requests added while a batch runs are taken by the next batch. Each
 * batch is one ToolRun watched by a single-shot per-file timer that kills it when an answer is
 * late. The file the helper was on then gets a fallback answer, and the next batch starts after
 * it.
 */
#include "ui/probe_queue.h"

#include "tools/tool_errors.h"
#include "ui/tool_run.h"

namespace zun {

ProbeQueue::ProbeQueue(std::string program, int fileLimitMs, Hooks hooks)
    : program_(std::move(program)), fileLimitMs_(fileLimitMs), hooks_(std::move(hooks)) {
  fileTimer_.setSingleShot(true);
}

std::size_t ProbeQueue::Add(ProbeRequest request) {
  requests_.push_back(std::move(request));
  // The index stays valid because requests are only ever appended.
  return requests_.size() - 1;
}

ProbeQueue::Outcome ProbeQueue::Run() {
  while (first_ < requests_.size()) {
    // Checked only between batches; within a batch, cancelling comes through the ToolRun.
    if (hooks_.cancelRequested && hooks_.cancelRequested()) return Outcome::Cancelled;
    const Outcome outcome = RunBatch();
    if (outcome != Outcome::Done) return outcome;
  }
  return Outcome::Done;
}

ProbeQueue::Outcome ProbeQueue::RunBatch() {
  batchStart_ = first_;
  batchEnd_ = ProbeBatchEnd(requests_, first_);
  // A copy, because Add may run from events during Exec, and push_back can reallocate requests_.
  const std::vector<ProbeRequest> batch(requests_.begin() + static_cast<std::ptrdiff_t>(first_),
                                        requests_.begin() + static_cast<std::ptrdiff_t>(batchEnd_));
  ToolLog::Entry entry;
  entry.argv = ProbeHelperWords(batch);
  std::unique_ptr<ToolRun> run;
  try {
    run = std::make_unique<ToolRun>(program_, entry.argv, true);
  } catch (const ToolStartError& error) {
    entry.argv.insert(entry.argv.begin(), program_);
    entry.started = false;
    entry.result = error.code();
    if (hooks_.log) hooks_.log(std::move(entry));
    return Outcome::Unavailable;
  }
  entry.argv.insert(entry.argv.begin(), program_);

  partialLine_.clear();
  timedOut_ = false;
  QObject::connect(run.get(), &ToolRun::standardOutputRead, run.get(),
                   [this](const QByteArray& chunk) {
                     TakeLines(std::string_view(chunk.constData(),
                                                static_cast<std::size_t>(chunk.size())));
                   });
  // The clock starts again with every answer: the limit is per file.
  ToolRun* raw = run.get();
  // Kept so it can be disconnected after Exec; fileTimer_ is shared by all batches and must not
  // reach this run later.
  const auto connection = QObject::connect(&fileTimer_, &QTimer::timeout, run.get(), [this, raw] {
    timedOut_ = true;
    raw->Kill();
  });
  fileTimer_.start(fileLimitMs_);
  if (hooks_.running) hooks_.running(run.get());
  run->Exec();
  if (hooks_.running) hooks_.running(nullptr);
  fileTimer_.stop();
  QObject::disconnect(connection);

  entry.result = run->result();
  entry.cancelled = run->cancelled();
  entry.seconds = static_cast<double>(run->elapsedMs()) / 1000.0;
  entry.errorOutput = run->errorOutput();
  if (hooks_.log) hooks_.log(std::move(entry));

  if (run->cancelled()) return Outcome::Cancelled;
  // Example: batch 3..7, the helper answers 3 and 4 and then crashes. first_ is 5, so file 5 gets
  // BrokeTheProbe and the next batch starts at 6. If no file of the batch was answered and there
  // was no timeout, Unavailable is returned instead.
  if (first_ < batchEnd_) {
    // A helper that cannot even begin (missing libraries, exit 127) would
    // otherwise fail on every file in turn.
    if (first_ == batchStart_ && !timedOut_ && run->result() >= 0) return Outcome::Unavailable;
    const std::size_t stuck = first_++;
    // The limit is reported in whole seconds: 10000 ms gives 10.
    const ProbeAnswer answer = timedOut_ ? NotReadInTime(stuck, fileLimitMs_ / 1000)
                                         : BrokeTheProbe(stuck);
    if (hooks_.answered) hooks_.answered(stuck, answer);
  }
  return Outcome::Done;
}

void ProbeQueue::TakeLines(std::string_view chunk) {
  while (!chunk.empty()) {
    const auto end = chunk.find('\n');
    if (end == std::string_view::npos) {
      // A line without its newline waits for the next chunk; it is capped at 64 KiB, so output
      // that never ends a line cannot grow it without bound.
      if (partialLine_.size() < 64 * 1024) partialLine_.append(chunk);
      return;
    }
    partialLine_.append(chunk.substr(0, end));
    chunk.remove_prefix(end + 1);
    auto answer = ParseProbeAnswer(partialLine_);
    partialLine_.clear();
    // Answers come in order, one per file; anything else is not believed.
    if (!answer || first_ >= batchEnd_ || batchStart_ + answer->index != first_) continue;
    const std::size_t request = first_++;
    // Renumbered to the queue's own request numbers before the hook sees it.
    answer->index = request;
    // Each answer restarts the clock for the next file.
    fileTimer_.start(fileLimitMs_);
    if (hooks_.answered) hooks_.answered(request, *answer);
  }
}

}  // namespace zun
