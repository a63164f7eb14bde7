#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/child_process.h"

class QSocketNotifier;

namespace zun {

// One tool run driven by the event loop: the caller waits in Exec() while the
// window keeps repainting and answering. The error output is passed on to our
// own standard error as it comes and kept (bounded) for messages and the log.
class ToolRun : public QObject {
  Q_OBJECT

 public:
  struct Options {
    bool captureStdout = false;
    // A run that goes on until it is told to finish (ffmpeg recording): its
    // standard input is ours, and Stop() asks it to write out what it holds.
    bool finishOnStop = false;
  };

  // Throws ToolStartError when the tool cannot be started.
  ToolRun(const std::string& program, const std::vector<std::string>& words,
          bool captureStdout = false);
  ToolRun(const std::string& program, const std::vector<std::string>& words, Options options);
  ~ToolRun() override;

  // Returns the run result once the tool has ended (see ChildProcess).
  int Exec();

  // Asks the tool to stop (SIGTERM); kills it when it has not stopped after
  // the grace period.
  void Cancel();
  bool cancelled() const { return cancelled_; }
  // For a run that finishes on Stop: "q" on its standard input, then SIGTERM
  // (ffmpeg still closes the file), then SIGKILL, each after its grace time.
  void Stop();
  bool stopping() const { return stopping_; }
  // Ends the tool at once (SIGKILL), without counting as a cancel: for a
  // tool that has stopped answering.
  void Kill();

  int result() const { return result_; }
  const std::string& errorOutput() const { return errorOutput_; }
  const std::string& standardOutput() const { return standardOutput_; }
  qint64 elapsedMs() const { return elapsed_.elapsed(); }
  qint64 pid() const { return child_->pid(); }

  // The tools running now, newest last: what the progress indicator watches.
  static std::vector<pid_t> RunningProcesses();

  static constexpr int kGraceMs = 3000;
  // Time for ffmpeg to write out what it holds and the file's index after "q";
  // a long recording at a slow preset can need a few seconds.
  static constexpr int kFinishMs = 10000;
  // After SIGTERM to a run that finishes on Stop, before SIGKILL.
  static constexpr int kTermMs = 5000;
  // The error output is read in pieces of this size, at most this many pieces
  // each time the event loop comes by.
  static constexpr std::size_t kReadSize = 64 * 1024;
  static constexpr int kReadsPerWake = 4;

 signals:
  void errorOutputRead(const QByteArray& chunk);
  // What the tool wrote to its standard output (when captured), as it comes.
  void standardOutputRead(const QByteArray& chunk);
  void finished();

 private:
  // True when it stopped at its limit for one turn, with more to read.
  bool DrainStderr();
  void HandleErrorOutput(std::string_view chunk);
  void DrainStdout();
  void CheckExit();
  void StopWithoutLoop();
  void FinishWithoutLoop();
  // How long a tool has between SIGTERM and SIGKILL.
  int TermGraceMs() const { return finishOnStop_ ? kTermMs : kGraceMs; }

  std::unique_ptr<ChildProcess> child_;
  QSocketNotifier* errNotifier_ = nullptr;
  QSocketNotifier* outNotifier_ = nullptr;
  QSocketNotifier* exitNotifier_ = nullptr;
  QTimer pollTimer_;  // only where the kernel gives no process descriptor
  QTimer termTimer_;  // after "q", for a run that finishes on Stop
  QTimer killTimer_;
  QEventLoop loop_;
  QElapsedTimer elapsed_;
  std::string errorOutput_;
  std::string standardOutput_;
  bool finishOnStop_ = false;
  bool stopping_ = false;
  bool cancelled_ = false;
  int result_ = -1;
};

}  // namespace zun
