#pragma once

// How promptly the event loop answers: a precise timer ticks every interval
// while recording, and each tick's lateness beyond the interval is kept, over
// every Start/Stop until Clear.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <vector>

namespace zun::bench {

class TickRecorder {
 public:
  explicit TickRecorder(int intervalMs) : intervalMs_(intervalMs) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(intervalMs_);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      if (last_ >= 0) lateMs_.push_back(static_cast<double>(now - last_) / 1e6 - intervalMs_);
      last_ = now;
    });
  }
  void Start() {
    last_ = -1;
    clock_.start();
    timer_.start();
  }
  void Stop() { timer_.stop(); }
  void Clear() { lateMs_.clear(); }
  // Milliseconds late, one figure per tick after the first of each Start.
  const std::vector<double>& lateMs() const { return lateMs_; }

 private:
  int intervalMs_;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = -1;
  std::vector<double> lateMs_;
};

}  // namespace zun::bench
