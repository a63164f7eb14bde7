#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ops/noise_finder.h"
#include "ops/noise_preview.h"
#include "tools/tool_log.h"

namespace zun {

class ToolRun;

// Plays the selected noise, or a short excerpt cleaned with its profile, with
// ffplay run as a tool of its own: the window never waits for it, and
// stopping is a signal to it. A preview's files live in the work directory
// only while it runs.
class NoisePlayer : public QObject {
  Q_OBJECT

 public:
  enum class What { Nothing, Selection, Preview };

  NoisePlayer(std::string tempDir, std::string ffplay, QObject* parent = nullptr);
  ~NoisePlayer() override;  // stops the tool and removes the preview's files

  void PlaySelection(const std::string& source, const TimeStretch& selection);
  void Preview(const std::vector<ToolCall>& prepare, const PreviewFiles& files,
               const TimeStretch& excerpt);
  void Stop();

  What playing() const { return what_; }
  // Seconds into the source of what is heard now, while a sound plays.
  std::optional<double> Position() const;
  const PreviewFiles& previewFiles() const { return files_; }

  // Every tool run ends up here, for the tool log.
  std::function<void(ToolLog::Entry)> logRun;

 signals:
  void started(zun::NoisePlayer::What what);
  // The sound ended, was stopped or could not be played (`problem` in words).
  void finished(zun::NoisePlayer::What what, const QString& problem);

 private:
  struct Request {
    What what = What::Nothing;
    std::deque<ToolCall> calls;  // the last one plays
    TimeStretch heard;           // the stretch of the source it plays
  };
  void Begin(Request request);
  void RunNext();
  void StepEnded();
  void End(const QString& problem);
  void RemovePreviewFiles();

  std::string tempDir_;
  std::string ffplay_;
  PreviewFiles files_;
  What what_ = What::Nothing;
  Request current_;
  std::optional<Request> next_;  // asked for while the current one stops
  ToolCall running_;
  std::unique_ptr<ToolRun> run_;
  bool stopping_ = false;
  bool sounding_ = false;
  QElapsedTimer soundClock_;
};

}  // namespace zun
