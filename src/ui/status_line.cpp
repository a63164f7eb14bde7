/*
 * Shows and clears the window's one-line status text: ShowStatus sets the text and either arms the
 * clearing timer or appends the warning mark, and the timer's handler empties the text and stops
 * itself.
 */
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "ui/main_window.h"

namespace zun {

void TfrmZunVDT::ShowStatus(const QString& message, bool hold) {
  // The clearing timer is stopped first, so a timer armed by an earlier message cannot wipe this
  // one early.
  timerLimpaStatus->stop();
  statusText_->setText(message);
  if (hold) timerLimpaStatus->start();
  if (!hold) statusText_->setText(statusText_->text() + QString::fromUtf8(kStatusWarning));
  // Handles pending events so the label repaints even when the caller goes straight on with long
  // work.
  QApplication::processEvents();
}

void TfrmZunVDT::timerLimpaStatusTimer() {
  statusText_->setText(QString());
  timerLimpaStatus->stop();
}

QString TfrmZunVDT::statusText() const { return statusText_->text(); }

}  // namespace zun
