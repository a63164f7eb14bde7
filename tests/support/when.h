#pragma once

// For a handler that blocks the test until its job ends: runs `action` once
// `ready` holds, checking every 10 ms from the event loop the handler runs.
#include <QObject>
#include <QTimer>
#include <functional>

inline void When(QObject* context, std::function<bool()> ready, std::function<void()> action) {
  auto* timer = new QTimer(context);  // goes with the context when it never fired
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout,
                   [timer, ready = std::move(ready), action = std::move(action)] {
                     if (!ready()) return;
                     timer->stop();
                     timer->deleteLater();
                     action();
                   });
  timer->start();
}
