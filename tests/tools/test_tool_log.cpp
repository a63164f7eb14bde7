// The tool log: a logged command pasted into a POSIX shell runs the same argument words, the log
// stays within its bound by dropping its oldest entries, and each entry tells how its run ended.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <string>
#include <vector>

#include "support/fake_tool_log.h"
#include "tools/tool_log.h"

// Passed to posix_spawn so the shell inherits this process's environment, including the
// ZUN_FAKE_LOG set just before the run.
extern char** environ;

using zun::ToolLog;
using Words = std::vector<std::string>;
// Registered as metatypes so QFETCH can carry word lists and log entries through data rows.
Q_DECLARE_METATYPE(Words)
Q_DECLARE_METATYPE(ToolLog::Entry)

namespace {

QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Runs `/bin/sh -c line` and waits; the shell's exit status, or -1.
int RunShell(const std::string& line) {
  const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
  pid_t pid = -1;
  // posix_spawn returns an error number instead of setting errno; any nonzero result counts as a
  // failed start.
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
    return -1;
  int status = 0;
  // waitpid is retried when a signal interrupts it; any other failure gives -1.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A shell ended by a signal also yields -1, so the caller's comparison with 0 fails.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The other Entry fields keep their defaults; rows that need started or cancelled changed set them
// afterwards.
ToolLog::Entry MakeEntry(Words argv, int result, double seconds, std::string errorOutput = {}) {
  ToolLog::Entry entry;
  entry.argv = std::move(argv);
  entry.result = result;
  entry.seconds = seconds;
  entry.errorOutput = std::move(errorOutput);
  return entry;
}

}  // namespace

class TestToolLog : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }
  // Clears the log variable even when a failed check returned before the unset inside the test.
  void cleanup() { qunsetenv("ZUN_FAKE_LOG"); }

  void ShellReadsBackTheWords_data() {
    QTest::addColumn<Words>("words");
    QTest::addColumn<bool>("bare");  // readable as it is, without quotes

    QTest::addRow("plain option") << Words{"-preset"} << true;
    QTest::addRow("path and filter") << Words{"/home/ana/clip.mp4", "overlay=0:0"} << true;
    QTest::addRow("blanks") << Words{"my  talk .mkv"} << false;
    QTest::addRow("single quote") << Words{"it's"} << false;
    QTest::addRow("only single quotes") << Words{"''"} << false;
    QTest::addRow("double quotes") << Words{"say \"hi\""} << false;
    QTest::addRow("dollar signs") << Words{"$HOME", "${PATH}", "$(id)", "$"} << false;
    QTest::addRow("backslashes") << Words{"a\\b", "\\", "\\'"} << false;
    QTest::addRow("backticks") << Words{"`id`"} << false;
    QTest::addRow("newline") << Words{"line 1\nline 2"} << false;
    QTest::addRow("tab") << Words{"a\tb"} << false;
    QTest::addRow("globs") << Words{"*", "?", "[ab]", "*.mp4"} << false;
    QTest::addRow("empty word between others") << Words{"a b", "", "c d"} << false;
    QTest::addRow("empty word alone") << Words{""} << false;
    // Words starting with a dash are expected to stay unquoted, since the shell treats a dash as
    // an ordinary character.
    QTest::addRow("leading dash") << Words{"-n", "-e", "--"} << true;
    QTest::addRow("shell operators") << Words{"a;b", "a|b", "a&b", "a>b", "(a)", "{a,b}"} << false;
    QTest::addRow("comment and history signs") << Words{"#x", "!x", "~", "~ana"} << false;
    QTest::addRow("not UTF-8") << Words{"caf\xe9.mp4", "\xff\xfe", "\x80"} << false;
    QTest::addRow("UTF-8") << Words{"vídeo ação.mp4"} << false;
    QTest::addRow("everything at once")
        << Words{"/a b/it's \"$x\" `y` \\z\t\n*.mp4", "", "caf\xe9"} << false;
  }

  void ShellReadsBackTheWords() {
    QFETCH(Words, words);
    QFETCH(bool, bare);

    // First the quoting choice itself: a word must come back unchanged exactly when its row marks
    // it bare, and a mismatch prints the quoted form.
    for (const auto& word : words) {
      const bool unchanged = zun::ShellQuote(word) == word;
      if (unchanged != bare)
        qInfo() << "word" << Bytes(word) << "quoted as" << Bytes(zun::ShellQuote(word));
      QCOMPARE(unchanged, bare);
    }

    // Each row logs to its own file named after its data tag, so runs of different rows never mix.
    const std::string log = dir_.filePath(QTest::currentDataTag()).toStdString() + ".log";
    qputenv("ZUN_FAKE_LOG", QByteArray::fromStdString(log));
    Words argv = words;
    // The fake tool's path becomes the first word, so the log records the whole argument vector
    // the shell passed on.
    argv.insert(argv.begin(), zun::FakeToolPath());
    const std::string line = zun::ShellCommand(argv);
    // The shell must parse the line back into exactly these words, which the fake tool writes to
    // its log.
    QCOMPARE(RunShell(line), 0);
    qunsetenv("ZUN_FAKE_LOG");

    const auto runs = zun::ReadFakeToolLog(log);
    // Exactly one logged run shows the line did not turn into several commands.
    QCOMPARE(runs.size(), std::size_t{1});
    if (runs.front() != argv) qInfo() << "line:" << Bytes(line);
    QVERIFY(runs.front() == argv);
  }

  void StaysWithinItsBoundDroppingTheOldest() {
    ToolLog log;  // the bound the window uses
    constexpr int kRuns = 100;
    for (int i = 0; i < kRuns; ++i) {
      // More error output than an entry keeps: the tail, which tells what went wrong, stays.
      std::string output(100 * 1024, 'x');
      output += "run " + std::to_string(i) + " ended\n";
      log.Add(
          MakeEntry({"/usr/bin/ffmpeg", "-i", "in" + std::to_string(i) + ".mp4"}, 0, 1, output));
    }

    const auto& entries = log.entries();
    QVERIFY(!entries.empty());
    // 100 entries with over 100 KiB of error output each cannot all fit, so some must be dropped;
    // the total of kept error output and argument bytes must stay within 4 MiB.
    QVERIFY(entries.size() < static_cast<std::size_t>(kRuns));
    std::size_t total = 0;
    for (const auto& entry : entries) {
      // The per-entry cut keeps the tail of the output, as the check that the newest entry ends
      // with its run's last line shows.
      QVERIFY(entry.errorOutput.size() <= ToolLog::kErrorOutputPerEntry);
      total += entry.errorOutput.size();
      for (const auto& word : entry.argv) total += word.size();
    }
    QVERIFY2(total <= 4u * 1024 * 1024, qPrintable(QString::number(total)));

    // The newest are kept, in order, and the newest of all is last.
    const int dropped = kRuns - static_cast<int>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
      QCOMPARE(entries[i].argv[2], "in" + std::to_string(dropped + static_cast<int>(i)) + ".mp4");
    QVERIFY(entries.back().errorOutput.ends_with("run 99 ended\n"));

    // Text must say that entries were dropped and how many, and must no longer show the oldest
    // command.
    const QString text = QString::fromStdString(log.Text());
    QVERIFY(text.contains(QStringLiteral("dropped")));
    QVERIFY(text.contains(QString::number(dropped)));
    QVERIFY(!text.contains(QStringLiteral("in0.mp4")));
    QVERIFY(text.contains(QStringLiteral("in99.mp4")));
  }

  void SmallBoundKeepsTheLatestEntry() {
    // A bound of 1000 bytes cannot hold two entries with 600 bytes of output each, so adding the
    // second drops the first.
    ToolLog log(1000);
    log.Add(MakeEntry({"/usr/bin/sox", "first.wav"}, 0, 1, std::string(600, 'a')));
    log.Add(MakeEntry({"/usr/bin/sox", "second.wav"}, 0, 1, std::string(600, 'b')));
    QCOMPARE(log.entries().size(), std::size_t{1});
    QCOMPARE(log.entries().front().argv[1], std::string("second.wav"));
    // The single dropped entry is counted in the text as "1 older".
    QVERIFY(QString::fromStdString(log.Text()).contains(QStringLiteral("1 older")));
  }

  void TextTellsHowEachRunEnded_data() {
    QTest::addColumn<ToolLog::Entry>("entry");
    QTest::addColumn<QStringList>("lines");  // each must stand in the text as a whole line

    const Words argv{"/usr/bin/ffmpeg", "-i", "my clip.mp4", "out.mp4"};
    // In the expected command line the word with a blank is single-quoted and the other words stay
    // bare.
    const QString command = QStringLiteral("$ /usr/bin/ffmpeg -i 'my clip.mp4' out.mp4");

    QTest::addRow("exit status 0")
        << MakeEntry(argv, 0, 1.5) << QStringList{command, "# exit status 0 after 1.5 s"};
    QTest::addRow("exit status 1 with its messages")
        << MakeEntry(argv, 1, 0.3, "my clip.mp4: No such file or directory\n")
        << QStringList{command, "# exit status 1 after 0.3 s",
                       "my clip.mp4: No such file or directory"};
    // A negative result stands for a signal: -9 is shown as signal 9.
    QTest::addRow("ended by a signal")
        << MakeEntry(argv, -9, 2.0) << QStringList{command, "# ended by signal 9 after 2.0 s"};
    // A result of -(11 + 128), a signal with the core-dump bit added, must still be shown as
    // signal 11.
    QTest::addRow("ended by a signal with a core dump")
        << MakeEntry(argv, -(11 + 128), 3.0)
        << QStringList{command, "# ended by signal 11 after 3.0 s"};
    // A cancelled run reports the cancel and keeps its raw result in brackets.
    ToolLog::Entry cancelled = MakeEntry(argv, -15, 0.7);
    cancelled.cancelled = true;
    QTest::addRow("cancelled") << cancelled
                               << QStringList{command, "# cancelled after 0.7 s (result -15)"};
    // A run that never started shows its result as an error code instead of an exit status.
    ToolLog::Entry missing = MakeEntry({"/usr/bin/sox", "a.wav"}, 127, 0);
    missing.started = false;
    QTest::addRow("not started") << missing
                                 << QStringList{"$ /usr/bin/sox a.wav",
                                                "# could not be started (error code 127)"};
    // -1 on a started run stands for a wait that failed, and no time is shown.
    QTest::addRow("not waited for")
        << MakeEntry(argv, -1, 0) << QStringList{command, "# could not be waited for"};
    // Carriage returns in progress output become line breaks, while a carriage return followed by
    // a line feed gives one break, so each record reads as its own line.
    QTest::addRow("progress lines each on a line of their own")
        << MakeEntry(argv, 0, 1,
                     "Input #0\nframe=1 time=00:00:01.00\rframe=2 time=00:00:02.00\r\ndone")
        << QStringList{command, "frame=1 time=00:00:01.00", "frame=2 time=00:00:02.00", "done"};
  }

  void TextTellsHowEachRunEnded() {
    QFETCH(ToolLog::Entry, entry);
    QFETCH(QStringList, lines);

    ToolLog log;
    log.Add(entry);
    const QString text = QString::fromStdString(log.Text());
    // Splitting on line feeds lets each expected line be matched whole rather than as a substring.
    const QStringList shown = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
      if (!shown.contains(line)) qInfo().noquote() << "text:\n" << text;
      QVERIFY2(shown.contains(line), qPrintable(line));
    }
    // No carriage return may survive into the text, and a log holding one entry must not mention
    // dropped entries.
    QVERIFY(!text.contains(QLatin1Char('\r')));
    QVERIFY(!text.contains(QStringLiteral("dropped")));
  }
};

QTEST_APPLESS_MAIN(TestToolLog)
#include "test_tool_log.moc"
