#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ops/noise_finder.h"
#include "ops/sound_levels.h"

namespace zun {

// The chosen source's sound as a peak waveform over a time axis, with the
// selected stretch drawn over it. Dragging selects a stretch. While the sound
// is being read it shows that it is busy; a file without sound, or one that
// cannot be read, is said so in words.
class NoiseWaveform : public QWidget {
  Q_OBJECT

 public:
  enum class State { Empty, Busy, Sound, Message };

  explicit NoiseWaveform(QWidget* parent = nullptr);

  void ShowEmpty();
  void ShowBusy();
  void SetBusySeconds(double seconds);  // how much has been read so far
  void ShowLevels(std::shared_ptr<const SoundLevels> levels);
  void ShowMessage(const QString& text);

  // Never signals: the fields set it when they are typed in.
  void SetSelection(std::optional<TimeStretch> stretch);
  std::optional<TimeStretch> selection() const { return selection_; }
  // Where the sound being played is; nothing hides the line.
  void SetPlayhead(std::optional<double> seconds);
  // A short remark over the waveform (what "Find noise" found or did not).
  void SetNote(const QString& text);

  State state() const { return state_; }
  const SoundLevels* levels() const { return levels_.get(); }
  std::shared_ptr<const SoundLevels> sharedLevels() const { return levels_; }
  double duration() const { return levels_ ? levels_->Seconds() : 0.0; }
  QString message() const { return message_; }
  QString note() const { return note_; }

  // Where a time lies across the waveform, and back; for drawing and tests.
  double XForTime(double seconds) const;
  double TimeAtX(double x) const;

  QSize sizeHint() const override { return {552, 72}; }

 signals:
  // The user dragged a selection; start and length in seconds.
  void selectionDragged(double start, double length);
  // Now on screen: a sound put off while the page was hidden can be read.
  void shown();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QRect WaveRect() const;
  int AxisHeight() const;
  void SetState(State state);
  void Recolumn();
  void PaintWave(QPainter& painter, const QRect& area);
  void PaintAxis(QPainter& painter, const QRect& area);
  void PaintBusy(QPainter& painter, const QRect& area);
  void PaintCentred(QPainter& painter, const QRect& area, const QString& text);

  State state_ = State::Empty;
  std::shared_ptr<const SoundLevels> levels_;
  std::vector<std::pair<float, float>> columns_;  // low and high per pixel column
  float scale_ = 1.0f;                            // the loudest peak fills the height
  std::optional<TimeStretch> selection_;
  std::optional<double> playhead_;
  QString message_;
  QString note_;
  double busySeconds_ = 0;
  int busyPhase_ = 0;
  QTimer busyTimer_;
  bool dragging_ = false;
  bool dragStarted_ = false;
  double anchor_ = 0;
  int pressX_ = 0;
};

}  // namespace zun
