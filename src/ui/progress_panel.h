#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "ops/step.h"
#include "tools/ffmpeg_progress.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace zun {

// The progress indicator at the right of the status bar: which step runs, how
// far it is and how long is left, a Cancel button while a job runs, and how
// the last job ended until the next one starts.
class ProgressPanel : public QObject {
  Q_OBJECT

 public:
  enum class Outcome { Finished, Failed, Cancelled };

  explicit ProgressPanel(QStatusBar* bar);

  QPushButton* cancelButton() const { return cancel_; }

  void StartJob(int totalSteps);
  void StartStep(const StepLength& length);
  void FeedErrorOutput(const QByteArray& chunk);
  void Finish(Outcome outcome);

  int stepIndex() const { return step_; }
  int totalSteps() const { return total_; }

 private:
  void Update();
  std::optional<double> Fraction() const;
  QString StepText() const;

  QLabel* text_;
  QProgressBar* bar_;
  QPushButton* cancel_;
  QTimer growthTimer_;
  QTimer redrawTimer_;  // ffmpeg reports many times a second; the eye needs far less
  QElapsedTimer stepClock_;
  QElapsedTimer jobClock_;
  FfmpegProgress parser_;
  StepLength length_;
  int step_ = 0;
  int total_ = 0;
  int shown_ = 0;  // per mille, so the bar never goes back within a step
};

// "1:05" or "1:02:03".
QString FormatDuration(qint64 seconds);

}  // namespace zun
