/*
 * Shows a job's progress in the status bar as a label, a bar scaled 0..kScale and a Cancel button.
 * A job is a series of steps: StartStep begins each one, FeedErrorOutput passes the tool's error
 * output to an FfmpegProgress parser, and Update, driven by two timers, turns the step's fraction
 * into a weighted fraction of the whole job. Steps weigh by the media length they handle, the bar
 * never moves back, and a sweeping block shows while the step has no measurable fraction. A
 * separate check mode counts probed files instead.
 */
#include "ui/progress_panel.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <algorithm>

#include "ui/paths.h"
#include "ui/tool_run.h"

namespace zun {

namespace {

// Per mille: shown_ / 10 is the percent shown.
constexpr int kScale = 1000;
// The time left is told only once this much of the job is done and it has
// run this long: before, any figure would be a guess.
constexpr int kTimeLeftFromPerMille = 50;
constexpr qint64 kTimeLeftFromMs = 3000;

// The extension test ignores case, so ".WAV" counts too.
bool IsWav(const std::string& path) { return FromPath(path).endsWith(QLatin1String(".wav"), Qt::CaseInsensitive); }

qint64 SizeOf(const std::string& path) { return QFileInfo(FromPath(path)).size(); }

}  // namespace

// Example: 3725 gives h 1, m 2, s 5, so "1:02:05"; 125 gives "2:05".
QString FormatDuration(qint64 seconds) {
  const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  if (h > 0) return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
  return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

JobBar::JobBar(QWidget* parent) : QProgressBar(parent) {
  sweep_.setInterval(kSweepIntervalMs);
  connect(&sweep_, &QTimer::timeout, this, [this] {
    // Only the block's old and new places are repainted.
    const QRect before = SweepRect();
    ++phase_;
    update(before.united(SweepRect()));
  });
}

void JobBar::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy_) sweep_.start();
  else sweep_.stop();
  update();
}

// Example: a groove 100 wide gives a block 20 wide; phase 13 gives at 13 and position 7, so the
// block starts 80 * 7 / 10 = 56 pixels in. Phases 0..9 move right and 10..19 move back.
QRect JobBar::SweepRect() const {
  // Back and forth over the groove, one step of a tenth of it at a time.
  constexpr int kSteps = 10;
  const QRect groove = rect().adjusted(1, 1, -1, -1);
  // A fifth of the groove, but never under 4 pixels.
  const int width = std::max(4, groove.width() / 5);
  const int at = phase_ % (2 * kSteps);
  const int position = at < kSteps ? at : 2 * kSteps - at;
  return QRect(groove.left() + (groove.width() - width) * position / kSteps, groove.top(), width,
               groove.height());
}

void JobBar::paintEvent(QPaintEvent* event) {
  QProgressBar::paintEvent(event);
  if (!busy_) return;
  QPainter painter(this);
  QColor block = palette().color(QPalette::Highlight);
  // Translucent, so the bar's value still shows through the block.
  block.setAlpha(120);
  painter.fillRect(SweepRect(), block);
}

ProgressPanel::ProgressPanel(QStatusBar* bar) : QObject(bar) {
  text_ = new QLabel(bar);
  text_->setObjectName(QStringLiteral("progressText"));
  bar_ = new JobBar(bar);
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
  ShowOnly(false, false, false);
  // The growth timer polls output size for steps measured that way; the redraw timer folds bursts
  // of error output into at most one Update per 100 ms.
  growthTimer_.setInterval(250);
  connect(&growthTimer_, &QTimer::timeout, this, &ProgressPanel::Update);
  redrawTimer_.setSingleShot(true);
  redrawTimer_.setInterval(100);
  connect(&redrawTimer_, &QTimer::timeout, this, &ProgressPanel::Update);
}

void ProgressPanel::ShowOnly(bool text, bool bar, bool cancel) {
  text_->setVisible(text);
  bar_->setVisible(bar);
  cancel_->setVisible(cancel);
  cancel_->setEnabled(cancel);
}

void ProgressPanel::StartJob(int totalSteps) {
  mode_ = Mode::Job;
  // A negative count is taken as 0; StartStep and PlanSteps raise total_ as steps appear.
  total_ = std::max(totalSteps, 0);
  step_ = 0;
  steps_.assign(static_cast<std::size_t>(total_), StepInfo{});
  longestSeen_.reset();
  shown_ = 0;
  growthTimer_.stop();
  redrawTimer_.stop();
  jobClock_.start();
  text_->clear();  // nothing of an earlier job or check stays
  bar_->SetBusy(false);
  bar_->setRange(0, kScale);
  bar_->setValue(0);
  ShowOnly(true, true, true);
}

// Plans the steps from index step_ on, which is the next step to start, since step_ counts started
// steps. Example: with step_ 2, three lengths fill indices 2, 3 and 4, and total_ becomes at least
// 5.
void ProgressPanel::PlanSteps(const std::vector<StepLength>& lengths) {
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    const std::size_t index = static_cast<std::size_t>(step_) + k;
    if (index >= steps_.size()) steps_.resize(index + 1);
    steps_[index].length = lengths[k];
    steps_[index].planned = true;
  }
  total_ = std::max(total_, static_cast<int>(steps_.size()));
}

ProgressPanel::StepInfo& ProgressPanel::Current() {
  // step_ counts from 1, so step 3 is index 2; a step_ of 0 maps to index 0.
  const std::size_t index = static_cast<std::size_t>(std::max(step_, 1) - 1);
  if (index >= steps_.size()) steps_.resize(index + 1);
  return steps_[index];
}

void ProgressPanel::StartStep(const StepLength& length) {
  // A step started outside a job begins one, keeping the planned total.
  if (mode_ != Mode::Job) StartJob(total_);
  // What the step that ends said last (its length) still counts.
  if (step_ > 0) StepFraction();
  ++step_;
  total_ = std::max(total_, step_);
  length_ = length;
  StepInfo& current = Current();
  current.length = length;
  current.planned = true;
  // Each step gets a new parser, so an earlier step's durations and time don't mix in.
  parser_ = FfmpegProgress();
  reader_.reset();
  redrawTimer_.stop();
  if (length_.kind == StepLength::Kind::OutputGrowth) growthTimer_.start();
  else growthTimer_.stop();
  Update();
}

void ProgressPanel::FeedErrorOutput(const QByteArray& chunk) {
  if (mode_ != Mode::Job || step_ == 0) return;  // a check's probes, or no job at all
  parser_.Feed(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
  // Repaints wait for the redraw timer instead of following every chunk.
  if (!redrawTimer_.isActive()) redrawTimer_.start();
}

std::optional<double> ProgressPanel::ReadFraction() {
  // How far sox has read its input is how far it has come, whatever it writes.
  if (!reader_) reader_.emplace(length_.input);
  // size > 0 guards the division; the fraction is clamped since the position can pass a size read
  // earlier.
  if (const auto reading = reader_->Read(ToolRun::RunningProcesses()); reading && reading->size > 0)
    return std::clamp(static_cast<double>(reading->position) / static_cast<double>(reading->size),
                      0.0, 1.0);
  // Without /proc: a WAV's output grows with its input.
  if (!IsWav(length_.input) || !IsWav(length_.output)) return std::nullopt;
  const qint64 total = SizeOf(length_.input);
  // An empty or missing input gives no fraction, never a division by zero.
  if (total <= 0) return std::nullopt;
  return std::clamp(static_cast<double>(SizeOf(length_.output)) / static_cast<double>(total), 0.0,
                    1.0);
}

std::optional<double> ProgressPanel::StepFraction() {
  using Kind = StepLength::Kind;
  const auto& durations = parser_.durations();
  const auto time = parser_.time();
  // Any positive input duration raises longestSeen_, whatever the step's kind, so JobFraction has
  // a job length early.
  for (const auto& d : durations)
    if (d && *d > 0) longestSeen_ = std::max(longestSeen_.value_or(0), *d);
  std::optional<double> expected;
  switch (length_.kind) {
    case Kind::Unknown:
      return std::nullopt;
    case Kind::OutputGrowth:
      return ReadFraction();
    case Kind::SumOfInputs:
    case Kind::LongestInput: {
      if (durations.empty()) return std::nullopt;
      double sum = 0, longest = 0;
      for (const auto& d : durations) {
        // One input of unknown duration makes the whole step unmeasurable.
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
      // A length in seconds is capped by the first input: asking 30 s of a 20 s input expects 20.
      if (!durations.empty() && durations.front()) expected = std::min(*expected, *durations.front());
      break;
  }
  if (!expected || *expected <= 0) return std::nullopt;
  Current().media = *expected;
  // The length is known but no time yet, so 0 is returned instead of nothing, and the bar stops
  // sweeping.
  if (!time) return 0.0;
  return std::clamp(*time / *expected, 0.0, 1.0);
}

// Gives a step's weight in JobFraction; measured media is floored at 0.001 so no step weighs zero.
double ProgressPanel::Weight(std::size_t step, std::optional<double> jobLength) const {
  // Until some length is known, every step counts alike.
  if (!jobLength) return 1.0;
  const StepInfo& info = steps_[step];
  if (info.media) return std::max(*info.media, 0.001);
  if (info.planned && info.length.kind == StepLength::Kind::Seconds)
    return std::clamp(info.length.seconds, 0.001, *jobLength);
  // A step of no measure of its own (the noise profile) works on what the
  // step before it made.
  if (info.planned && info.length.kind == StepLength::Kind::Unknown && step > 0)
    return Weight(step - 1, jobLength);
  // A step with no measure weighs as much as the whole job so far.
  return *jobLength;
}

std::optional<double> ProgressPanel::JobFraction(std::optional<double> stepFraction) const {
  // The job's length: the longest media any step has seen so far.
  std::optional<double> jobLength = longestSeen_;
  for (const auto& info : steps_)
    if (info.media && *info.media > 0) jobLength = std::max(jobLength.value_or(0), *info.media);

  double done = 0, all = 0;
  // Update returns when step_ is 0, so here the current index is at least 0.
  const std::size_t current = static_cast<std::size_t>(step_ - 1);
  // Example: two steps of 60 s media each, the second half done: done = 60 + 30 = 90, all = 120,
  // fraction 0.75.
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    const double weight = Weight(i, jobLength);
    all += weight;
    if (i < current) done += weight;
    else if (i == current) done += weight * stepFraction.value_or(0.0);
  }
  if (all <= 0) return std::nullopt;
  return std::clamp(done / all, 0.0, 1.0);
}

QString ProgressPanel::StepText() const {
  return QStringLiteral("Step %1 of %2").arg(step_).arg(total_);
}

void ProgressPanel::Update() {
  if (mode_ != Mode::Job || step_ == 0) return;
  const auto stepFraction = StepFraction();
  if (const auto fraction = JobFraction(stepFraction))
    shown_ = std::max(shown_, static_cast<int>(*fraction * kScale));
  bar_->setValue(shown_);
  bar_->SetBusy(!stepFraction);
  if (!stepFraction) {
    text_->setText(StepText());  // no honest number to give for this step
    return;
  }
  QString text = StepText() + QStringLiteral(": %1%").arg(shown_ / 10);
  const qint64 elapsedMs = jobClock_.elapsed();
  if (shown_ >= kTimeLeftFromPerMille && shown_ < kScale && elapsedMs >= kTimeLeftFromMs) {
    // Remaining time scales the elapsed time by what is left: 20000 ms at 250 per mille gives
    // 20000 * 750 / 250 / 1000 = 60 s, shown as "1:00".
    const qint64 left = elapsedMs * (kScale - shown_) / shown_ / 1000;
    text += QStringLiteral(", about %1 left").arg(FormatDuration(left));
  }
  text_->setText(text);
}

void ProgressPanel::Finish(Outcome outcome) {
  growthTimer_.stop();
  redrawTimer_.stop();
  bar_->SetBusy(false);
  mode_ = Mode::Ended;
  // Cancel is hidden and disabled; the text and bar stay to show how the job ended.
  ShowOnly(true, true, false);
  switch (outcome) {
    case Outcome::Finished:
      shown_ = kScale;
      bar_->setValue(kScale);
      text_->setText(QStringLiteral("Finished in %1").arg(FormatDuration(jobClock_.elapsed() / 1000)));
      break;
    case Outcome::Failed:
    case Outcome::Cancelled: {
      const QString how = outcome == Outcome::Failed ? QStringLiteral("Failed") : QStringLiteral("Cancelled");
      // A job that ended before any step began just says Failed or Cancelled.
      text_->setText(step_ > 0 ? QStringLiteral("%1 at step %2 of %3").arg(how).arg(step_).arg(total_) : how);
      break;
    }
  }
}

void ProgressPanel::ShowCheck(int done, int total) {
  if (mode_ != Mode::Check) {
    mode_ = Mode::Check;
    growthTimer_.stop();
    redrawTimer_.stop();
    bar_->SetBusy(false);
    bar_->setRange(0, kScale);
    ShowOnly(true, true, true);
  }
  // A total of at least 1 guards the division. The text names the file being checked: done 3 of 10
  // fills 300 and says "Checking videos 4 of 10", capped at the total.
  total = std::max(total, 1);
  done = std::clamp(done, 0, total);
  bar_->setValue(static_cast<int>(static_cast<qint64>(done) * kScale / total));
  text_->setText(QStringLiteral("Checking videos %1 of %2").arg(std::min(done + 1, total)).arg(total));
}

void ProgressPanel::EndCheck() {
  // Leaves only check mode; while a job or an ended job is shown, nothing is changed.
  if (mode_ != Mode::Check) return;
  mode_ = Mode::Idle;
  text_->clear();
  bar_->setValue(0);
  ShowOnly(false, false, false);
}

}  // namespace zun
