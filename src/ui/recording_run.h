#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "tools/child_process.h"

class QSocketNotifier;

namespace zun {

// A live recording driven by the event loop: it runs until Stop() asks ffmpeg
// to finish the file ("q" on its standard input, then SIGTERM, then SIGKILL,
// each after a grace time) or Cancel() ends it at once. The error output is
// passed on to our own standard error and kept (bounded) for messages and the log.
class RecordingRun : public QObject {
  Q_OBJECT

 public:
  // Throws ToolStartError when the tool cannot be started.
  RecordingRun(const std::string& program, const std::vector<std::string>& words);
  ~RecordingRun() override;

  // Returns the run result once the tool has ended.
  int Exec();

  void Stop();
  void Cancel();
  bool stopping() const { return stopping_; }
  bool cancelled() const { return cancelled_; }

  int result() const { return result_; }
  const std::string& errorOutput() const { return errorOutput_; }
  qint64 elapsedMs() const { return elapsed_.elapsed(); }

  // Time for ffmpeg to write out what it holds and the file's index after "q";
  // a long recording at a slow preset can need a few seconds.
  static constexpr int kFinishMs = 10000;
  // After SIGTERM (ffmpeg still closes the file), before SIGKILL.
  static constexpr int kTermMs = 5000;

 signals:
  void errorOutputRead(const QByteArray& chunk);

 private:
  void DrainStderr();
  void CheckExit();

  std::unique_ptr<ChildProcess> child_;
  QSocketNotifier* errNotifier_ = nullptr;
  QSocketNotifier* exitNotifier_ = nullptr;
  QTimer pollTimer_;
  QTimer termTimer_;
  QTimer killTimer_;
  QEventLoop loop_;
  QElapsedTimer elapsed_;
  std::string errorOutput_;
  bool stopping_ = false;
  bool cancelled_ = false;
  int result_ = -1;
};

}  // namespace zun
