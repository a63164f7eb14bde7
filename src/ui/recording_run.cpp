/*
 * Runs ffmpeg as a child process with a writable standard input, and Exec waits in a private event
 * loop until the child ends. The exit is noticed through an exit descriptor when the child offers
 * one, and otherwise by polling every 20 ms. CheckExit then reads the last error output, retires
 * the notifiers, stops every timer and quits the loop. Stop and Cancel only begin the ending,
 * through the term and kill timers.
 */
#include "ui/recording_run.h"

#include <signal.h>

#include <QSocketNotifier>
#include <QThread>

#include "tools/child_process.h"

namespace zun {

namespace {

// Disabled before the deferred delete so no activation runs in between; the null pointer then
// makes DrainStderr return at once.
void Retire(QSocketNotifier*& notifier) {
  if (!notifier) return;
  notifier->setEnabled(false);
  notifier->deleteLater();
  notifier = nullptr;
}

}  // namespace

RecordingRun::RecordingRun(const std::string& program, const std::vector<std::string>& words) {
  elapsed_.start();
  ChildProcess::Options options;
  options.writableStdin = true;
  child_ = std::make_unique<ChildProcess>(program, words, options);
  errNotifier_ = new QSocketNotifier(child_->stderrFd(), QSocketNotifier::Read, this);
  connect(errNotifier_, &QSocketNotifier::activated, this, &RecordingRun::DrainStderr);
  if (child_->exitFd() >= 0) {
    exitNotifier_ = new QSocketNotifier(child_->exitFd(), QSocketNotifier::Read, this);
    connect(exitNotifier_, &QSocketNotifier::activated, this, &RecordingRun::CheckExit);
  } else {
    connect(&pollTimer_, &QTimer::timeout, this, &RecordingRun::CheckExit);
    pollTimer_.start(20);
  }
  termTimer_.setSingleShot(true);
  // Stop's grace time is over: SIGTERM now, then SIGKILL after kTermMs more.
  connect(&termTimer_, &QTimer::timeout, this, [this] {
    child_->Signal(SIGTERM);
    killTimer_.start(kTermMs);
  });
  killTimer_.setSingleShot(true);
  connect(&killTimer_, &QTimer::timeout, this, [this] { child_->Signal(SIGKILL); });
}

RecordingRun::~RecordingRun() = default;

int RecordingRun::Exec() {
  CheckExit();
  if (!child_->finished()) loop_.exec(QEventLoop::AllEvents);
  // The loop also ends when the whole application quits: finish the file
  // without it, as Stop would.
  if (!child_->finished()) {
    stopping_ = true;
    child_->Send("q");
    QElapsedTimer waited;
    waited.start();
    while (!child_->TryWait() && waited.elapsed() < kFinishMs) QThread::msleep(20);
    child_->Signal(SIGTERM);
    while (!child_->TryWait() && waited.elapsed() < kFinishMs + kTermMs) QThread::msleep(20);
    child_->Signal(SIGKILL);
    result_ = child_->Wait();
  }
  return result_;
}

void RecordingRun::Stop() {
  if (child_->finished() || stopping_ || cancelled_) return;
  stopping_ = true;
  // A tool that no longer reads its input gets SIGTERM at once.
  if (child_->Send("q")) {
    termTimer_.start(kFinishMs);
  } else {
    child_->Signal(SIGTERM);
    killTimer_.start(kTermMs);
  }
}

void RecordingRun::Cancel() {
  if (child_->finished() || cancelled_) return;
  cancelled_ = true;
  // Cancel cuts short a Stop's grace time and goes straight to SIGTERM.
  termTimer_.stop();
  child_->Signal(SIGTERM);
  killTimer_.start(kTermMs);
}

void RecordingRun::DrainStderr() {
  if (!errNotifier_) return;
  std::string chunk;
  const bool open = child_->ReadStderr(chunk);
  if (!chunk.empty()) {
    PassOnErrorOutput(chunk);
    KeepErrorOutput(errorOutput_, chunk);
    emit errorOutputRead(QByteArray(chunk.data(), static_cast<qsizetype>(chunk.size())));
  }
  if (!open) Retire(errNotifier_);
}

void RecordingRun::CheckExit() {
  if (child_->finished()) return;
  const auto result = child_->TryWait();
  if (!result) return;
  result_ = *result;
  // Reads what the child wrote last before the notifiers go.
  DrainStderr();
  Retire(exitNotifier_);
  Retire(errNotifier_);
  pollTimer_.stop();
  termTimer_.stop();
  killTimer_.stop();
  loop_.quit();
}

}  // namespace zun
