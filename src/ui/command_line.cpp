#include "ui/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "ui/app_info.h"
#include "ui/paths.h"

namespace zun {

namespace {

// Shown on the terminal: names as the user typed them, bytes kept.
QString Quoted(const char* arg) { return QStringLiteral("'%1'").arg(QString::fromLocal8Bit(arg)); }

CommandLine Refuse(const QString& why) {
  CommandLine line;
  line.action = CommandLine::Action::Refuse;
  line.error = QString::fromLatin1(kExecutableName) + QStringLiteral(": ") + why;
  return line;
}

// A file the window can take, or why not.
QString FileProblem(const char* arg) {
  struct stat info {};
  if (::stat(arg, &info) != 0)
    return Quoted(arg) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return Quoted(arg) + QStringLiteral(": is a folder, not a file");
  // The window holds paths as text; a name that does not come back as the same
  // bytes would make a job read or write some other file.
  if (ToPath(FromPath(arg)) != arg)
    return Quoted(arg) + QStringLiteral(": the name is not valid UTF-8; rename the file first");
  return {};
}

void Print(std::FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
  std::fflush(stream);
}

QString HelpText() {
  return QStringLiteral(
             "Usage: %1 [OPTION]... [FILE]...\n"
             "Watermark a video, join videos, or remove steady background noise from the sound\n"
             "of an audio or video file, with ffmpeg and sox, in one window.\n"
             "\n"
             "One FILE opens on the page it suits: a video on the Watermark page, a sound\n"
             "file on the Noise Removal page. Several FILEs go to the Join videos list.\n"
             "\n"
             "  -h, --help     show this help and exit\n"
             "      --version  show the name and version and exit\n"
             "      --         take every argument after it as a FILE\n"
             "\n"
             "Exit status: 0 once the window is closed, 2 for a command line it cannot take.\n"
             "Full documentation: man %1\n")
      .arg(QString::fromLatin1(kExecutableName));
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const argv[]) {
  // --help and --version win wherever they stand, as with other programs.
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    CommandLine line;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      line.action = CommandLine::Action::Help;
      return line;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      line.action = CommandLine::Action::Version;
      return line;
    }
  }
  CommandLine line;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      return Refuse(QStringLiteral("unknown option %1 (see --help)").arg(Quoted(argv[i])));
    } else if (const QString problem = FileProblem(argv[i]); !problem.isEmpty()) {
      return Refuse(problem);
    } else {
      // Absolute, so the fields show where the file is and the dialogs open there.
      std::error_code noDir;
      const std::filesystem::path here = std::filesystem::current_path(noDir);
      line.files << FromPath((here / arg).lexically_normal().string());
    }
  }
  return line;
}

int AnswerCommandLine(const CommandLine& line) {
  switch (line.action) {
    case CommandLine::Action::Help:
      Print(stdout, HelpText());
      return 0;
    case CommandLine::Action::Version:
      Print(stdout, QStringLiteral("%1 %2\n").arg(QString::fromLatin1(kAppName),
                                                  QString::fromLatin1(kAppVersion)));
      return 0;
    case CommandLine::Action::Refuse:
      Print(stderr, line.error + QLatin1Char('\n'));
      return 2;
    case CommandLine::Action::Run:
      break;
  }
  return -1;
}

}  // namespace zun
