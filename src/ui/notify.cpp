/*
 * Sends a desktop notification, either to a test sink when one has been set or as a freedesktop
 * Notify call on the session bus. The sink is a function-local static, so it exists on first use
 * and SetNotificationSink can replace it at any time.
 */
#include "ui/notify.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QVariantMap>

namespace zun {

namespace {

std::function<void(const QString&, const QString&)>& Sink() {
  static std::function<void(const QString&, const QString&)> sink;
  return sink;
}

}  // namespace

void NotifyDesktop(const QString& summary, const QString& body) {
  // A set sink takes every notification, and the bus is never touched.
  if (Sink()) {
    Sink()(summary, body);
    return;
  }
  // Without a session bus address, asking for the bus could start one of its own.
  const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
  // The bus is asked for only when an address is in the environment or the runtime directory holds
  // a bus socket.
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
      (runtimeDir.isEmpty() || !QFileInfo::exists(QFile::decodeName(runtimeDir + "/bus"))))
    return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  // The Notify arguments are: application name, replaces-id 0 (a new notification), icon, summary,
  // body, no actions, no hints and expire timeout -1 (the server's default).
  call << QStringLiteral("Zun Video Tools") << 0u << QStringLiteral("video-x-generic") << summary
       << body << QStringList() << QVariantMap() << -1;
  // NoBlock: no reply is awaited, so a failing service goes unnoticed.
  bus.call(call, QDBus::NoBlock);
}

void SetNotificationSink(std::function<void(const QString&, const QString&)> sink) {
  Sink() = std::move(sink);
}

}  // namespace zun
