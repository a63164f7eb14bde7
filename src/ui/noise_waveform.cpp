/*
 * Draws a source's sound as a waveform with a time axis, the noise selection, a playhead and a
 * note box, or an empty, busy or message screen instead. ShowLevels sets the vertical scale from
 * the loudest peak and folds the level bins into one peak pair per pixel column; Recolumn runs
 * again on every resize, so painting and dragging cost only the width. SetState ends any drag,
 * sets the cursor and runs the busy animation timer, which show and hide events also start and
 * stop. A left-button drag in the Sound state becomes a selection rounded to milliseconds and
 * emitted through selectionDragged.
 */
#include "ui/noise_waveform.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ops/noise_selection.h"
#include "ui/progress_panel.h"

namespace zun {

namespace {

constexpr int kDragThreshold = 3;  // pixels before a press becomes a selection
// Busy animation tick; each tick advances busyPhase_ and repaints.
constexpr int kBusyIntervalMs = 60;
constexpr float kHeadroom = 0.92f;  // of half the height, for the loudest peak
// Peaks below this are not enlarged beyond 1000 times, and digital silence avoids a division by
// zero.
constexpr float kQuietestFullScale = 1e-3f;

// Seconds between labelled ticks: the first that leaves room for a label.
double TickStep(double pixelsPerSecond, int labelWidth) {
  // Example: 600 px for 120 s is 5 px/s, and with a 70 px label the first fitting step is 15 s (75
  // px); past the table, 36000 s is used.
  static constexpr double kSteps[] = {0.1, 0.2, 0.5, 1,   2,    5,    10,   15,    30,   60,
                                      120, 300, 600, 900, 1800, 3600, 7200, 18000, 36000};
  for (double step : kSteps)
    if (step * pixelsPerSecond >= labelWidth) return step;
  return kSteps[std::size(kSteps) - 1];
}

QString TickText(double seconds, double step) {
  // The 1e-6 keeps a product such as 30 * 0.1, which can come out just under 3, from losing a
  // whole second.
  QString text = FormatDuration(static_cast<qint64>(std::floor(seconds + 1e-6)));
  if (step < 1) {
    // Tenths are added only for sub-second steps, e.g. 1.5 s gives the whole-second text plus
    // ".5".
    const int tenths = static_cast<int>(std::lround(seconds * 10)) % 10;
    text += QLatin1Char('.') + QString::number(tenths);
  }
  return text;
}

}  // namespace

NoiseWaveform::NoiseWaveform(QWidget* parent) : QWidget(parent) {
  // paintEvent fills the whole widget itself, so the background is not cleared first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setToolTip(QStringLiteral(
      "The sound of the source file. Drag across it to select a stretch that holds only noise."));
  busyTimer_.setInterval(kBusyIntervalMs);
  connect(&busyTimer_, &QTimer::timeout, this, [this] {
    ++busyPhase_;
    update();
  });
}

void NoiseWaveform::SetState(State state) {
  state_ = state;
  // A state change ends any drag in progress.
  dragging_ = false;
  // Animates only while busy and visible; showEvent starts it if the widget appears later.
  if (state_ == State::Busy && isVisible()) {
    busyTimer_.start();
  } else {
    busyTimer_.stop();
  }
  if (state_ == State::Sound) {
    setCursor(Qt::IBeamCursor);
  } else {
    unsetCursor();
  }
  update();
}

void NoiseWaveform::ShowEmpty() {
  // The selection is kept: it belongs to the fields, not to the source.
  levels_.reset();
  columns_.clear();
  message_.clear();
  note_.clear();
  playhead_.reset();
  SetState(State::Empty);
}

void NoiseWaveform::ShowBusy() {
  levels_.reset();
  columns_.clear();
  message_.clear();
  note_.clear();
  playhead_.reset();
  // Progress from an earlier decode is not shown for the new one.
  busySeconds_ = 0;
  SetState(State::Busy);
}

void NoiseWaveform::SetBusySeconds(double seconds) {
  busySeconds_ = seconds;
  update();
}

void NoiseWaveform::ShowLevels(std::shared_ptr<const SoundLevels> levels) {
  levels_ = std::move(levels);
  message_.clear();
  note_.clear();
  float peak = 0;
  // The largest magnitude on either side: low -0.4 and high 0.25 give 0.4, so scale_ is 2.5.
  for (const LevelBin& bin : levels_->bins) peak = std::max({peak, -bin.low, bin.high});
  // levels is dereferenced here, so ShowLevels needs a non-null pointer.
  scale_ = 1.0f / std::max(peak, kQuietestFullScale);
  Recolumn();
  SetState(State::Sound);
}

void NoiseWaveform::ShowMessage(const QString& text) {
  levels_.reset();
  columns_.clear();
  message_ = text;
  note_.clear();
  playhead_.reset();
  SetState(State::Message);
}

void NoiseWaveform::SetSelection(std::optional<TimeStretch> stretch) {
  selection_ = stretch;
  update();
}

void NoiseWaveform::SetPlayhead(std::optional<double> seconds) {
  playhead_ = seconds;
  update();
}

void NoiseWaveform::SetNote(const QString& text) {
  note_ = text;
  update();
}

int NoiseWaveform::AxisHeight() const { return fontMetrics().height() + 3; }

// Inside the 1 px border, with the axis strip taken off the bottom.
QRect NoiseWaveform::WaveRect() const { return rect().adjusted(1, 1, -1, -1 - AxisHeight()); }

double NoiseWaveform::XForTime(double seconds) const {
  const QRect wave = WaveRect();
  const double length = duration();
  // Without a duration every time maps to the left edge. Example: width 600 and 120 s put 30 s at
  // left + 150.
  if (length <= 0) return wave.left();
  return wave.left() + seconds / length * wave.width();
}

double NoiseWaveform::TimeAtX(double x) const {
  const QRect wave = WaveRect();
  if (wave.width() <= 0) return 0;
  // Clamped, so a drag past either end stops at 0 or at the duration.
  return std::clamp((x - wave.left()) / wave.width(), 0.0, 1.0) * duration();
}

// The peaks of every pixel column, computed once per size: drawing and
// dragging then cost the width, not the length of the sound.
void NoiseWaveform::Recolumn() {
  columns_.clear();
  if (!levels_ || levels_->bins.empty()) return;
  const int width = std::max(0, WaveRect().width());
  const auto& bins = levels_->bins;
  // Bins per pixel column, from the sound's length over one bin's length.
  const double binsPerColumn = levels_->Seconds() / levels_->BinSeconds() / std::max(1, width);
  columns_.reserve(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    // Column x covers bins floor(x*n) up to ceil((x+1)*n), excluding the upper one. Example: 2.5
    // per column puts column 1 over bins 2 to 4. With fewer bins than columns one bin spans
    // several columns.
    auto first = static_cast<std::size_t>(std::floor(x * binsPerColumn));
    auto last = static_cast<std::size_t>(std::ceil((x + 1) * binsPerColumn));
    // The clamps keep the range inside the bins and at least one bin long.
    first = std::min(first, bins.size() - 1);
    last = std::clamp(last, first + 1, bins.size());
    float low = bins[first].low;
    float high = bins[first].high;
    for (std::size_t b = first + 1; b < last; ++b) {
      low = std::min(low, bins[b].low);
      high = std::max(high, bins[b].high);
    }
    columns_.emplace_back(low, high);
  }
}

void NoiseWaveform::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Columns depend on the width, so they are rebuilt on every resize.
  Recolumn();
}

void NoiseWaveform::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restarts an animation that hideEvent stopped, then lets the page start a deferred load.
  if (state_ == State::Busy) busyTimer_.start();
  emit shown();
}

void NoiseWaveform::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  busyTimer_.stop();
}

void NoiseWaveform::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  painter.fillRect(rect(), colours.color(QPalette::Base));
  painter.setPen(colours.color(QPalette::Mid));
  // Border inside the widget, with the wave area starting 1 px in.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));

  const QRect wave = WaveRect();
  const QRect axis(wave.left(), wave.bottom() + 1, wave.width(), AxisHeight());
  switch (state_) {
    case State::Empty:
      painter.setPen(colours.color(QPalette::PlaceholderText));
      PaintCentred(painter, wave, QStringLiteral("Choose a source file to see its sound here."));
      break;
    case State::Busy:
      PaintBusy(painter, wave);
      break;
    case State::Message:
      painter.setPen(colours.color(QPalette::Text));
      PaintCentred(painter, wave, message_);
      break;
    case State::Sound:
      PaintWave(painter, wave);
      PaintAxis(painter, axis);
      break;
  }

  // The note overlays the top left of the wave area in any state, in a box fitted to its wrapped
  // text.
  if (!note_.isEmpty()) {
    const QRect box =
        painter.fontMetrics()
            .boundingRect(wave.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop, note_)
            .adjusted(-3, -1, 3, 1);
    QColor back = colours.color(QPalette::ToolTipBase);
    // Slightly translucent, so the wave stays faintly visible underneath.
    back.setAlpha(230);
    painter.fillRect(box, back);
    painter.setPen(colours.color(QPalette::ToolTipText));
    painter.drawText(box, Qt::AlignCenter, note_);
  }
}

void NoiseWaveform::PaintWave(QPainter& painter, const QRect& area) {
  const QPalette& colours = palette();
  const QColor highlight = colours.color(QPalette::Highlight);
  const double middle = area.top() + area.height() / 2.0;
  // The loudest peak reaches 92% of half the height.
  const double half = area.height() / 2.0 * kHeadroom;

  // A selection that ClipStretch rejects for the current duration is not drawn.
  if (const auto shown = selection_ ? ClipStretch(*selection_, duration()) : std::nullopt) {
    const int left = static_cast<int>(std::floor(XForTime(shown->start)));
    const int right = static_cast<int>(std::ceil(XForTime(shown->End())));
    QColor fill = highlight;
    fill.setAlpha(70);
    // At least 1 px wide, so a very short selection stays visible.
    painter.fillRect(QRect(left, area.top(), std::max(1, right - left), area.height()), fill);
    painter.setPen(highlight);
    painter.drawLine(left, area.top(), left, area.bottom());
    painter.drawLine(right, area.top(), right, area.bottom());
  }

  QColor centre = colours.color(QPalette::Mid);
  painter.setPen(centre);
  painter.drawLine(area.left(), qRound(middle), area.right(), qRound(middle));

  painter.setPen(highlight.darker(130));
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const int x = area.left() + static_cast<int>(i);
    // High values go above the middle line and low ones below; std::max in drawLine keeps a flat
    // column to at least one point.
    const int top = static_cast<int>(std::floor(middle - columns_[i].second * scale_ * half));
    const int bottom = static_cast<int>(std::ceil(middle - columns_[i].first * scale_ * half));
    painter.drawLine(x, top, x, std::max(top, bottom));
  }

  if (playhead_) {
    const int x = qRound(XForTime(*playhead_));
    painter.setPen(colours.color(QPalette::Text));
    painter.drawLine(x, area.top(), x, area.bottom());
  }
}

void NoiseWaveform::PaintAxis(QPainter& painter, const QRect& area) {
  const double length = duration();
  // Nothing to mark without a duration or width.
  if (length <= 0 || area.width() <= 0) return;
  const QPalette& colours = palette();
  painter.setPen(colours.color(QPalette::Mid));
  painter.drawLine(area.left(), area.top(), area.right(), area.top());
  // Room for the widest label form, plus 8 px.
  const int labelWidth = painter.fontMetrics().horizontalAdvance(QStringLiteral("0:00:00.0")) + 8;
  const double step = TickStep(area.width() / length, labelWidth);
  painter.setPen(colours.color(QPalette::Text));
  for (int i = 0;; ++i) {
    const double t = i * step;
    if (t > length) break;
    const int x = qRound(XForTime(t));
    painter.drawLine(x, area.top(), x, area.top() + 3);
    const QString text = TickText(t, step);
    const int width = painter.fontMetrics().horizontalAdvance(text);
    // Once a label would overrun the right edge, no further ticks or labels are drawn.
    if (x + 2 + width > area.right()) break;
    painter.drawText(QRect(x + 2, area.top() + 1, width + 2, area.height() - 1),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
  }
}

void NoiseWaveform::PaintBusy(QPainter& painter, const QRect& area) {
  const QPalette& colours = palette();
  QString text = QStringLiteral("Reading the sound...");
  // Whole seconds decoded so far, once the loader has reported any.
  if (busySeconds_ > 0)
    text += QStringLiteral(" up to ") + FormatDuration(static_cast<qint64>(busySeconds_));
  painter.setPen(colours.color(QPalette::Text));
  const int lineHeight = painter.fontMetrics().height();
  // Raised by one line to leave room for the track below.
  PaintCentred(painter, area.adjusted(0, 0, 0, -lineHeight), text);

  // An indicator that moves while nothing else can: a block sweeping to and fro.
  const int trackWidth = std::min(200, area.width() - 20);
  const int blockWidth = trackWidth / 4;
  const QRect track(area.center().x() - trackWidth / 2, area.center().y() + lineHeight / 2,
                    trackWidth, 4);
  const int travel = std::max(1, trackWidth - blockWidth);
  // The phase runs 6 px per tick round a loop of twice the travel, and the offset folds it back.
  // Example: travel 150 and phase 180 give offset 120.
  const int phase = (busyPhase_ * 6) % (2 * travel);
  const int offset = phase < travel ? phase : 2 * travel - phase;
  painter.fillRect(track, colours.color(QPalette::Midlight));
  painter.fillRect(QRect(track.left() + offset, track.top(), blockWidth, track.height()),
                   colours.color(QPalette::Highlight));
}

void NoiseWaveform::PaintCentred(QPainter& painter, const QRect& area, const QString& text) {
  // 6 px side margins, with long text wrapped.
  painter.drawText(area.adjusted(6, 0, -6, 0), Qt::AlignCenter | Qt::TextWordWrap, text);
}

void NoiseWaveform::mousePressEvent(QMouseEvent* event) {
  // Other buttons, or any state without sound, keep the default handling.
  if (state_ != State::Sound || event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  dragging_ = true;
  dragStarted_ = false;
  pressX_ = qRound(event->position().x());
  // The anchor is the pressed time; pressX_ holds the pixel for the drag threshold.
  anchor_ = TimeAtX(event->position().x());
  event->accept();
}

void NoiseWaveform::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  const double x = event->position().x();
  // Movement under 3 px is ignored until the drag has started, so a plain click leaves the
  // selection alone.
  if (!dragStarted_ && std::abs(qRound(x) - pressX_) < kDragThreshold) return;
  dragStarted_ = true;
  const double t = TimeAtX(x);
  // Whole milliseconds: what the fields show is what is drawn.
  const double start = std::round(std::min(anchor_, t) * 1000.0) / 1000.0;
  const double end = std::round(std::max(anchor_, t) * 1000.0) / 1000.0;
  // A zero-length drag, e.g. back onto the anchor, keeps the previous selection.
  if (end <= start) return;
  selection_ = TimeStretch{start, end - start};
  // Any note, such as the request to select a stretch, goes once a selection is dragged.
  note_.clear();
  update();
  emit selectionDragged(start, end - start);
  event->accept();
}

void NoiseWaveform::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging_ && event->button() == Qt::LeftButton) {
    // The release point is applied as a last move, so a quick drag ends where the button came up.
    mouseMoveEvent(event);
    dragging_ = false;
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

}  // namespace zun
