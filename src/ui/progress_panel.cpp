#include "ui/progress_panel.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <algorithm>

#include "ui/paths.h"

namespace zun {

namespace {

constexpr int kScale = 1000;

bool IsWav(const std::string& path) { return FromPath(path).endsWith(QLatin1String(".wav"), Qt::CaseInsensitive); }

qint64 SizeOf(const std::string& path) { return QFileInfo(FromPath(path)).size(); }

}  // namespace

QString FormatDuration(qint64 seconds) {
  const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  if (h > 0) return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
  return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

ProgressPanel::ProgressPanel(QStatusBar* bar) : QObject(bar) {
  text_ = new QLabel(bar);
  text_->setObjectName(QStringLiteral("progressText"));
  bar_ = new QProgressBar(bar);
  bar_->setObjectName(QStringLiteral("progressBar"));
  bar_->setTextVisible(false);
  bar_->setRange(0, kScale);
  bar_->setFixedSize(140, 13);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), bar);
  cancel_->setObjectName(QStringLiteral("cancelButton"));
  cancel_->setToolTip(QStringLiteral("Stop the running job (Esc)"));
  cancel_->setFixedHeight(17);
  cancel_->setAutoDefault(false);
  cancel_->setFocusPolicy(Qt::NoFocus);
  bar->addPermanentWidget(text_);
  bar->addPermanentWidget(bar_);
  bar->addPermanentWidget(cancel_);
  for (QWidget* w : {static_cast<QWidget*>(text_), static_cast<QWidget*>(bar_),
                     static_cast<QWidget*>(cancel_)})
    w->hide();
  growthTimer_.setInterval(250);
  connect(&growthTimer_, &QTimer::timeout, this, &ProgressPanel::Update);
  redrawTimer_.setSingleShot(true);
  redrawTimer_.setInterval(100);
  connect(&redrawTimer_, &QTimer::timeout, this, &ProgressPanel::Update);
}

void ProgressPanel::StartJob(int totalSteps) {
  total_ = totalSteps;
  step_ = 0;
  jobClock_.start();
  text_->show();
  bar_->show();
  cancel_->show();
  cancel_->setEnabled(true);
}

void ProgressPanel::StartStep(const StepLength& length) {
  ++step_;
  length_ = length;
  parser_ = FfmpegProgress();
  redrawTimer_.stop();
  shown_ = 0;
  stepClock_.start();
  if (length_.kind == StepLength::Kind::OutputGrowth) growthTimer_.start();
  else growthTimer_.stop();
  Update();
}

void ProgressPanel::FeedErrorOutput(const QByteArray& chunk) {
  parser_.Feed(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
  if (!redrawTimer_.isActive()) redrawTimer_.start();
}

std::optional<double> ProgressPanel::Fraction() const {
  using Kind = StepLength::Kind;
  const auto& durations = parser_.durations();
  const auto time = parser_.time();
  std::optional<double> expected;
  switch (length_.kind) {
    case Kind::Unknown:
      return std::nullopt;
    case Kind::OutputGrowth: {
      if (!IsWav(length_.input) || !IsWav(length_.output)) return std::nullopt;
      const qint64 total = SizeOf(length_.input);
      if (total <= 0) return std::nullopt;
      return std::clamp(static_cast<double>(SizeOf(length_.output)) / total, 0.0, 1.0);
    }
    case Kind::SumOfInputs:
    case Kind::LongestInput: {
      if (durations.empty()) return std::nullopt;
      double sum = 0, longest = 0;
      for (const auto& d : durations) {
        if (!d) return std::nullopt;
        sum += *d;
        longest = std::max(longest, *d);
      }
      expected = length_.kind == Kind::SumOfInputs ? sum : longest;
      break;
    }
    case Kind::FirstInput:
      if (durations.empty() || !durations.front()) return std::nullopt;
      expected = durations.front();
      break;
    case Kind::Seconds:
      expected = length_.seconds;
      if (!durations.empty() && durations.front()) expected = std::min(*expected, *durations.front());
      break;
  }
  if (!expected || *expected <= 0) return std::nullopt;
  if (!time) return 0.0;
  return std::clamp(*time / *expected, 0.0, 1.0);
}

QString ProgressPanel::StepText() const {
  return QStringLiteral("Step %1 of %2").arg(step_).arg(total_);
}

void ProgressPanel::Update() {
  const auto fraction = Fraction();
  if (!fraction) {
    bar_->setRange(0, 0);  // busy: no honest number to give
    text_->setText(StepText());
    return;
  }
  shown_ = std::max(shown_, static_cast<int>(*fraction * kScale));
  bar_->setRange(0, kScale);
  bar_->setValue(shown_);
  QString text = StepText() + QStringLiteral(": %1%").arg(shown_ / 10);
  const qint64 elapsedMs = stepClock_.elapsed();
  if (shown_ >= 20 && shown_ < kScale && elapsedMs >= 1000) {
    const qint64 left = elapsedMs * (kScale - shown_) / shown_ / 1000;
    text += QStringLiteral(", about %1 left").arg(FormatDuration(left));
  }
  text_->setText(text);
}

void ProgressPanel::Finish(Outcome outcome) {
  growthTimer_.stop();
  redrawTimer_.stop();
  cancel_->setEnabled(false);
  cancel_->hide();
  switch (outcome) {
    case Outcome::Finished:
      bar_->setRange(0, kScale);
      bar_->setValue(kScale);
      text_->setText(QStringLiteral("Finished in %1").arg(FormatDuration(jobClock_.elapsed() / 1000)));
      break;
    case Outcome::Failed:
    case Outcome::Cancelled:
      if (bar_->maximum() == 0) bar_->setRange(0, kScale);  // a busy bar stops moving
      text_->setText(QStringLiteral("%1 at step %2 of %3")
                         .arg(outcome == Outcome::Failed ? QStringLiteral("Failed")
                                                         : QStringLiteral("Cancelled"))
                         .arg(step_)
                         .arg(total_));
      break;
  }
}

}  // namespace zun
