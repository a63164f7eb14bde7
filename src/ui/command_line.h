#pragma once

#include <QString>
#include <QStringList>

namespace zun {

// What the command line asks for. It is read before the application object
// exists, so that --help and --version need no display.
struct CommandLine {
  enum class Action { Run, Help, Version, Refuse };
  Action action = Action::Run;
  QStringList files;  // as QFile::decodeName gives them, so any bytes survive
  QString error;      // one line, for Refuse
};

CommandLine ParseCommandLine(int argc, const char* const argv[]);

// Prints what --help, --version or a refused command line print and returns
// the exit status; -1 when the window is to start.
int AnswerCommandLine(const CommandLine& line);

}  // namespace zun
