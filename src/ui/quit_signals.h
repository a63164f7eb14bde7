#pragma once

#include <QObject>
#include <functional>

namespace zun {

// SIGTERM, SIGINT and SIGHUP (logout, Ctrl+C in the terminal) end the program
// the normal way: `onQuit` runs from the event loop, so the window can stop a
// running tool and tidy the work directory.
void OnQuitSignals(QObject* context, std::function<void()> onQuit);

}  // namespace zun
