#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QProgressBar>
#include <QString>
#include <QTimer>
#include <optional>
#include <vector>

#include "ops/step.h"
#include "tools/ffmpeg_progress.h"
#include "tools/read_position.h"

class QLabel;
class QPushButton;
class QStatusBar;

namespace zun {

// The bar of the progress indicator. Where the running step gives no measure,
// it keeps what is done of the job and a block sweeps over it a few times a
// second: a sign of life that costs next to nothing, unlike the style's own
// busy animation, which redraws at the screen's rate.
class JobBar : public QProgressBar {
  Q_OBJECT

 public:
  explicit JobBar(QWidget* parent);
  void SetBusy(bool busy);
  bool busy() const { return busy_; }

  static constexpr int kSweepIntervalMs = 200;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect SweepRect() const;

  QTimer sweep_;
  bool busy_ = false;
  int phase_ = 0;
};

// The progress indicator at the right of the status bar. While a job runs:
// one bar for the whole job, each step weighted by how much media it works
// through, "Step n of N" as text, the time left once it can be told, and a
// Cancel button. After a job: how it ended, until something else starts.
// While listed videos are checked: "Checking videos n of N" and Cancel.
// Otherwise it shows nothing.
class ProgressPanel : public QObject {
  Q_OBJECT

 public:
  enum class Outcome { Finished, Failed, Cancelled };

  explicit ProgressPanel(QStatusBar* bar);

  QPushButton* cancelButton() const { return cancel_; }

  void StartJob(int totalSteps);
  // Optional: the lengths of the steps about to run, from the next one on,
  // so that steps are weighted before they start. Without it the panel
  // estimates the steps to come from those it has seen.
  void PlanSteps(const std::vector<StepLength>& lengths);
  void StartStep(const StepLength& length);
  void FeedErrorOutput(const QByteArray& chunk);
  void Finish(Outcome outcome);

  // A check of listed videos: `done` of `total` answered so far.
  void ShowCheck(int done, int total);
  void EndCheck();

  int stepIndex() const { return step_; }
  int totalSteps() const { return total_; }

 private:
  enum class Mode { Idle, Job, Ended, Check };

  // What is known of one step of the job.
  struct StepInfo {
    StepLength length;
    bool planned = false;         // its length came from PlanSteps or StartStep
    std::optional<double> media;  // seconds of media it works through, once known
  };

  void Update();
  void ShowOnly(bool text, bool bar, bool cancel);
  std::optional<double> StepFraction();
  std::optional<double> ReadFraction();
  double Weight(std::size_t step, std::optional<double> jobLength) const;
  std::optional<double> JobFraction(std::optional<double> stepFraction) const;
  QString StepText() const;
  StepInfo& Current();

  QLabel* text_;
  JobBar* bar_;
  QPushButton* cancel_;
  QTimer growthTimer_;
  QTimer redrawTimer_;  // ffmpeg reports many times a second; the eye needs far less
  QElapsedTimer jobClock_;
  FfmpegProgress parser_;
  std::optional<ReadPosition> reader_;
  std::vector<StepInfo> steps_;
  std::optional<double> longestSeen_;  // the longest input any step of the job has read
  StepLength length_;
  Mode mode_ = Mode::Idle;
  int step_ = 0;
  int total_ = 0;
  int shown_ = 0;  // per mille of the job, so the bar never goes back
};

// "1:05" or "1:02:03".
QString FormatDuration(qint64 seconds);

}  // namespace zun
