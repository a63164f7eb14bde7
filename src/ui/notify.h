#pragma once

#include <QString>
#include <functional>

namespace zun {

// A desktop notification through the freedesktop service on the session bus;
// nothing happens where no such service runs. Never waits for an answer.
void NotifyDesktop(const QString& summary, const QString& body);

// Tests see the notifications instead of the bus.
void SetNotificationSink(std::function<void(const QString&, const QString&)> sink);

}  // namespace zun
