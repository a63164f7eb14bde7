#pragma once

namespace zun {

class TfrmZunVDT;

// SIGTERM, SIGINT and SIGHUP (logout, Ctrl+C in the terminal) close the window
// the normal way: a running tool is stopped and the work directory tidied.
void CloseOnQuitSignals(TfrmZunVDT* window);

}  // namespace zun
