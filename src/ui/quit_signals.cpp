/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call from the event loop: the handler only writes one
 * byte into one end of a nonblocking socket pair, and a notifier on the other end runs `onQuit` in
 * `context`'s thread. If the pair cannot be made, no handler is installed.
 */
#include "ui/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>


namespace zun {

namespace {

int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[0], &byte, 1);
}

}  // namespace

void OnQuitSignals(QObject* context, std::function<void()> onQuit) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0)
    return;
  auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, context);
  QObject::connect(notifier, &QSocketNotifier::activated, context, [onQuit = std::move(onQuit)] {
    char bytes[16];
    // Drains every pending byte, so signals that arrived together lead to one call.
    while (::read(g_signalPipe[1], bytes, sizeof bytes) > 0) {
    }
    onQuit();
  });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

}  // namespace zun
