/*
 * Plays one request at a time, where a request is a queue of tool calls whose last call is the
 * ffplay run that makes the sound. Begin either starts a request or, while one is active, parks it
 * in next_ and stops the current one. RunNext starts the front call as a ToolRun, and each
 * finished run comes back through StepEnded, which logs it and then runs the next call or ends.
 * End clears the state, removes a preview's files, emits finished and then starts any parked
 * request. Position counts from the moment the last call started.
 */
#include "ui/noise_player.h"

#include <unistd.h>

#include <filesystem>

#include "tools/error_lines.h"
#include "tools/child_process.h"
#include "tools/tool_errors.h"
#include "ui/tool_run.h"

namespace zun {

namespace {

std::string BaseName(const std::string& program) {
  return std::filesystem::path(program).filename().string();
}

// ffplay ends with status 0 also when it could open no sound device; only
// its words tell.
bool PlayerFoundNoDevice(const std::string& errorOutput) {
  // Checked only after the playing step ended with status 0, the case where the exit status says
  // nothing.
  return errorOutput.find("audio open failed") != std::string::npos ||
         errorOutput.find("Failed to open file") != std::string::npos;
}

QString Problem(const std::string& program, const std::string& errorOutput, int result) {
  // The error output is cut down by ErrorLines with a limit of 2; when nothing is left, the exit
  // status is reported instead, e.g. "ffplay failed (exit status 1).".
  const std::string lines = ErrorLines(errorOutput, 2);
  const QString name = QString::fromStdString(BaseName(program));
  if (lines.empty()) return QStringLiteral("%1 failed (exit status %2).").arg(name).arg(result);
  return QStringLiteral("%1 failed: %2").arg(name, QString::fromUtf8(lines));
}

}  // namespace

// files_ starts out as the work directory's preview paths, so the destructor has paths to remove
// even if Preview was never called.
NoisePlayer::NoisePlayer(std::string tempDir, std::string ffplay, QObject* parent)
    : QObject(parent),
      tempDir_(std::move(tempDir)),
      ffplay_(std::move(ffplay)),
      files_(PreviewPaths(tempDir_)) {}

NoisePlayer::~NoisePlayer() {
  // The parked request goes first, so nothing can start while the running tool is torn down.
  next_.reset();
  run_.reset();  // kills and reaps the tool
  RemovePreviewFiles();
  // The window has already tried to remove its work directory, which a
  // running preview's files kept; as then, only an empty directory goes.
  if (what_ == What::Preview) ::rmdir(tempDir_.c_str());
}

void NoisePlayer::PlaySelection(const std::string& source, const TimeStretch& selection) {
  Request request;
  request.what = What::Selection;
  // A single call: ffplay plays the stretch straight from the source, with no preparation step.
  request.calls.push_back({ffplay_, PlayStretchWords(source, selection)});
  request.heard = selection;
  Begin(std::move(request));
}

void NoisePlayer::Preview(const std::vector<ToolCall>& prepare, const PreviewFiles& files,
                          const TimeStretch& excerpt) {
  Request request;
  request.what = What::Preview;
  // The preparation calls run in order, and ffplay then plays the cleaned file they produce.
  request.calls.assign(prepare.begin(), prepare.end());
  request.calls.push_back({ffplay_, PlayFileWords(files.clean)});
  request.heard = excerpt;
  // These paths are the ones that End and the destructor delete.
  files_ = files;
  Begin(std::move(request));
}

void NoisePlayer::Stop() {
  // Dropping the parked request makes Stop a full stop; Begin re-parks its own request after
  // calling this.
  next_.reset();
  if (what_ == What::Nothing) return;
  stopping_ = true;
  // finished arrives later, through StepEnded and End, once the tool has been killed.
  if (run_) run_->Cancel();
}

std::optional<double> NoisePlayer::Position() const {
  // sounding_ is set only when the playing step starts, so preparation time is not counted; values
  // are capped at the stretch's end. Example: start 12.0 and length 1.5, after 2300 ms, gives
  // 13.5.
  if (!sounding_) return std::nullopt;
  const double heard = static_cast<double>(soundClock_.elapsed()) / 1000.0;
  return current_.heard.start + std::min(heard, current_.heard.length);
}

void NoisePlayer::Begin(Request request) {
  // The request is moved aside because Stop resets next_. A later Begin during the same stop
  // replaces the parked request.
  if (what_ != What::Nothing) {
    // One sound at a time: the new one starts once the current one has stopped.
    auto waiting = std::move(request);
    Stop();
    next_ = std::move(waiting);
    return;
  }
  current_ = std::move(request);
  what_ = current_.what;
  stopping_ = false;
  // started comes before the first tool starts; if that tool fails to start, finished follows at
  // once.
  emit started(what_);
  RunNext();
}

void NoisePlayer::RunNext() {
  // A copy is kept for the log and the error text, because the queue drops the call.
  running_ = current_.calls.front();
  current_.calls.pop_front();
  try {
    run_ = std::make_unique<ToolRun>(running_.program, running_.words);
  } catch (const ToolStartError& error) {
    // A call that never started is logged with the program put in front of its words, marked as
    // not started, with the start error's code.
    if (logRun) {
      ToolLog::Entry entry;
      entry.argv = running_.words;
      entry.argv.insert(entry.argv.begin(), running_.program);
      entry.started = false;
      entry.result = error.code();
      logRun(std::move(entry));
    }
    // The rest of the queue is discarded when End resets current_.
    End(QString::fromUtf8(error.what()));
    return;
  }
  connect(run_.get(), &ToolRun::finished, this, &NoisePlayer::StepEnded);
  // No calls are left, so this run is the player: the position clock starts now.
  if (current_.calls.empty()) {
    sounding_ = true;
    soundClock_.start();
  }
}

void NoisePlayer::StepEnded() {
  // It is still emitting: it goes once control is back in the event loop.
  ToolRun* run = run_.release();
  run->deleteLater();
  if (logRun) {
    ToolLog::Entry entry;
    entry.argv = running_.words;
    entry.argv.insert(entry.argv.begin(), running_.program);
    entry.result = run->result();
    entry.cancelled = run->cancelled();
    entry.seconds = static_cast<double>(run->elapsedMs()) / 1000.0;
    entry.errorOutput = run->errorOutput();
    logRun(std::move(entry));
  }
  // A stop or cancel ends quietly even when the killed tool reports a failing status.
  if (stopping_ || run->cancelled()) {
    End({});
  } else if (run->result() != 0) {
    End(Problem(running_.program, run->errorOutput(), run->result()));
  } else if (current_.calls.empty() && PlayerFoundNoDevice(run->errorOutput())) {
    End(QStringLiteral("No sound device could be opened to play the sound."));
  } else if (current_.calls.empty()) {
    End({});
  } else {
    // Status 0 with calls still queued: the next preparation step, or the player.
    RunNext();
  }
}

void NoisePlayer::End(const QString& problem) {
  // State is cleared before finished is emitted, so a handler that asks for a new sound starts it
  // at once instead of parking it.
  sounding_ = false;
  const What ended = what_;
  what_ = What::Nothing;
  stopping_ = false;
  current_ = Request{};
  if (ended == What::Preview) RemovePreviewFiles();
  emit finished(ended, problem);
  // A sound asked for while this one was stopping starts only after finished has been emitted for
  // the old one.
  if (next_) {
    Request waiting = std::move(*next_);
    next_.reset();
    Begin(std::move(waiting));
  }
}

void NoisePlayer::RemovePreviewFiles() {
  for (const std::string& path : files_.All()) {
    std::error_code ignored;
    // Errors are ignored, so paths that were never written cause no trouble.
    std::filesystem::remove(path, ignored);
  }
}

}  // namespace zun
