/*
 * Runs tools through RunToolBlocking and ChildProcess, mostly a fake tool steered by ZUN_FAKE_
 * environment variables, to check that argument words arrive byte for byte and that exit statuses
 * and signals turn into a return, ToolFailedError or ToolStartError. Other rows check which lines
 * ErrorLines picks from a tool's error output and how wait statuses decode. init and cleanup unset
 * the listed fake variables around each test, and each test function gets its own log file.
 * StderrToFile points this process's error output at a file to catch what the runner passes on.
 * The last tests drive ChildProcess directly for stdin, reaping, killing on destruction and
 * signalling a tool's own children.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QThread>
#include <QtTest>
#include <cerrno>
#include <cstdlib>

#include "support/fake_tool_log.h"
#include "tools/error_lines.h"
#include "tools/error_output.h"
#include "tools/tool_runner.h"

using namespace zun;

namespace {

// The fake tool's variables used here; init and cleanup unset all of them so a setting from one
// test cannot reach the next.
const char* const kFakeVariables[] = {"ZUN_FAKE_LOG",       "ZUN_FAKE_STDERR", "ZUN_FAKE_EXIT",
                                      "ZUN_FAKE_FAIL_AT",   "ZUN_FAKE_SIGNAL", "ZUN_FAKE_SLEEP_MS",
                                      "ZUN_FAKE_TOUCH_LAST"};

// Sized copies keep empty words and bytes that are not UTF-8 intact for comparison.
QByteArrayList ToList(const std::vector<std::string>& words) {
  QByteArrayList list;
  for (const auto& w : words) list.append(QByteArray(w.data(), static_cast<qsizetype>(w.size())));
  return list;
}

// Sends our error output to a file for as long as it lives.
class StderrToFile {
 public:
  // Opens or truncates the file, keeps a duplicate of descriptor 2 in saved_, then points
  // descriptor 2 at the file and closes the extra descriptor.
  explicit StderrToFile(const QString& path) : path_(path) {
    int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    saved_ = ::dup(2);
    ::dup2(fd, 2);
    ::close(fd);
  }
  // Restores descriptor 2 unless Contents already did.
  ~StderrToFile() { Restore(); }
  StderrToFile(const StderrToFile&) = delete;
  StderrToFile& operator=(const StderrToFile&) = delete;

  // Waits for the passed-on output, restores the real error output, then reads the file; an
  // unreadable file gives an empty array.
  QByteArray Contents() {
    WaitForPassedOnErrorOutput(5000);  // it is written by a thread of its own
    Restore();
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }

 private:
  // Setting saved_ to -1 makes a later call do nothing, so Contents and the destructor can both
  // call it.
  void Restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }
  QString path_;
  int saved_ = -1;
};

}  // namespace

class TestToolRunner : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void argumentsReachToolByteForByte_data();
  void argumentsReachToolByteForByte();
  void emptyArgumentsGiveProgramOnly();
  void fakeToolFailsOnlyAtItsIndex();
  void runResults_data();
  void runResults();
  void programCannotStart_data();
  void programCannotStart();
  void decodeWaitStatus_data();
  void decodeWaitStatus();
  void checkRunResult_data();
  void checkRunResult();
  void errorLines_data();
  void errorLines();
  void errorOutputPassedOnUnchanged_data();
  void errorOutputPassedOnUnchanged();
  void capturedStdout();
  void nullStdin();
  void signalledChildIsReaped();
  void destructorKillsAndReaps();
  void signalReachesToolsOwnChildren();

 private:
  QTemporaryDir dir_;
  QString logPath_;
};

void TestToolRunner::init() {
  QVERIFY(dir_.isValid());
  for (const char* name : kFakeVariables) unsetenv(name);
  // The log is named after the test function and removed first, so the runs counted are this
  // test's alone.
  logPath_ = dir_.filePath(QString("log_%1").arg(QTest::currentTestFunction()));
  QFile::remove(logPath_);
}

void TestToolRunner::cleanup() {
  for (const char* name : kFakeVariables) unsetenv(name);
}

void TestToolRunner::argumentsReachToolByteForByte_data() {
  QTest::addColumn<QByteArray>("program");
  QTest::addColumn<QByteArray>("path");

  const QByteArray fake = QByteArray::fromStdString(FakeToolPath());
  // Names the fake tool through a doubled slash and "./"; the tool must receive this spelling
  // unchanged as its first argument.
  const QByteArray doubled = ZUN_FIXTURE_DIR "//./fake_tool";
  QTest::newRow("plain") << fake << QByteArray("/tmp/clip.avi");
  QTest::newRow("blank") << fake << QByteArray("/tmp/my clip.avi");
  QTest::newRow("tab and line feed") << fake << QByteArray("/tmp/a\tb\nc.avi");
  QTest::newRow("double quote") << fake << QByteArray("/tmp/say \"hi\".avi");
  QTest::newRow("leading dash") << fake << QByteArray("-clip.avi");
  QTest::newRow("not UTF-8") << fake << QByteArray("/tmp/\xff\xfe.avi");
  QTest::newRow("empty") << fake << QByteArray("");
  QTest::newRow("program path kept as given") << doubled << QByteArray("/tmp/x y");
}

void TestToolRunner::argumentsReachToolByteForByte() {
  QFETCH(QByteArray, program);
  QFETCH(QByteArray, path);
  setenv("ZUN_FAKE_LOG", QFile::encodeName(logPath_).constData(), 1);

  ArgString args;
  // The blank after -y leaves one empty word at the end, which must reach the tool as an empty
  // argument.
  args.Text("-i \"").Path(path.toStdString()).Text("\" -an\t-y ");
  RunToolBlocking(program.toStdString(), args);

  const auto runs = ReadFakeToolLog(QFile::encodeName(logPath_).toStdString());
  QCOMPARE(runs.size(), std::size_t{1});
  QCOMPARE(ToList(runs[0]), (QByteArrayList{program, "-i", path, "-an", "-y", ""}));
}

void TestToolRunner::emptyArgumentsGiveProgramOnly() {
  setenv("ZUN_FAKE_LOG", QFile::encodeName(logPath_).constData(), 1);
  // No pieces at all and one empty text piece both give no words, so the tool receives just its
  // program path.
  RunToolBlocking(FakeToolPath(), ArgString());
  RunToolBlocking(FakeToolPath(), ArgString().Text(""));
  const auto runs = ReadFakeToolLog(QFile::encodeName(logPath_).toStdString());
  QCOMPARE(runs.size(), std::size_t{2});
  for (const auto& argv : runs) QCOMPARE(ToList(argv), QByteArrayList{FakeToolPath().c_str()});
}

// Other tests lean on the fake's run counting and its file creation.
void TestToolRunner::fakeToolFailsOnlyAtItsIndex() {
  setenv("ZUN_FAKE_LOG", QFile::encodeName(logPath_).constData(), 1);
  // With FAIL_AT set to 1 only the second run exits with status 2; TOUCH_LAST makes the fake
  // create its last argument, as the file from the first run shows.
  setenv("ZUN_FAKE_EXIT", "2", 1);
  setenv("ZUN_FAKE_FAIL_AT", "1", 1);
  setenv("ZUN_FAKE_TOUCH_LAST", "1", 1);
  const std::string made = QFile::encodeName(dir_.filePath("made by run 0")).toStdString();

  RunToolBlocking(FakeToolPath(), ArgString().Text("-y \"").Path(made).Text("\""));
  QVERIFY(QFile::exists(QFile::decodeName(made.c_str())));
  QVERIFY_THROWS_EXCEPTION(ToolFailedError, RunToolBlocking(FakeToolPath(), ArgString()));
  RunToolBlocking(FakeToolPath(), ArgString());
  // The failing run is logged too, so three runs in all.
  QCOMPARE(ReadFakeToolLog(QFile::encodeName(logPath_).toStdString()).size(), std::size_t{3});
}

// Expected result of a run, stored in data rows as an int: a normal return, ToolFailedError or
// ToolStartError.
enum class Outcome { Returns, Failed, StartError };

void TestToolRunner::runResults_data() {
  QTest::addColumn<QByteArray>("exitStatus");
  QTest::addColumn<QByteArray>("signalNumber");
  QTest::addColumn<int>("outcome");
  QTest::addColumn<int>("code");

  const QByteArray none;
  QTest::newRow("exit 0") << QByteArray("0") << none << int(Outcome::Returns) << 0;
  QTest::newRow("exit 1") << QByteArray("1") << none << int(Outcome::Failed) << 1;
  QTest::newRow("exit 255") << QByteArray("255") << none << int(Outcome::Failed) << 255;
  // Status 127 is treated as a start failure even when the tool itself chose it.
  QTest::newRow("exit 127 by the tool")
      << QByteArray("127") << none << int(Outcome::StartError) << 127;
  // A signal gives the negated signal number and counts as a start error, not as a failure.
  QTest::newRow("SIGKILL") << none << QByteArray("9") << int(Outcome::StartError) << -9;
  QTest::newRow("SIGTERM") << none << QByteArray("15") << int(Outcome::StartError) << -15;
}

void TestToolRunner::runResults() {
  QFETCH(QByteArray, exitStatus);
  QFETCH(QByteArray, signalNumber);
  QFETCH(int, outcome);
  QFETCH(int, code);
  if (!exitStatus.isNull()) setenv("ZUN_FAKE_EXIT", exitStatus.constData(), 1);
  if (!signalNumber.isNull()) setenv("ZUN_FAKE_SIGNAL", signalNumber.constData(), 1);
  // The output holds a progress record ended by a carriage return; lastLines must come out as
  // "conversion failed" alone.
  setenv("ZUN_FAKE_STDERR", "frame=  1 fps=0\rfirst line\nconversion failed\n", 1);
  // Keeps the fake's passed-on error output out of the test's own output.
  StderrToFile quiet(dir_.filePath("quiet"));

  try {
    RunToolBlocking(FakeToolPath(), ArgString().Text("-y"));
    QCOMPARE(outcome, int(Outcome::Returns));
  } catch (const ToolFailedError& e) {
    QCOMPARE(outcome, int(Outcome::Failed));
    QCOMPARE(e.status(), code);
    QCOMPARE(e.program(), FakeToolPath());
    QCOMPARE(e.lastLines(), std::string("conversion failed"));
  } catch (const ToolStartError& e) {
    QCOMPARE(outcome, int(Outcome::StartError));
    QCOMPARE(e.code(), code);
    QCOMPARE(std::string(e.what()),
             "Failed to execute \"" + FakeToolPath() + "\", error code: " + std::to_string(code));
  }
}

void TestToolRunner::programCannotStart_data() {
  QTest::addColumn<QByteArray>("program");
  QTest::addColumn<int>("argumentBytes");

  // A copy of the fake tool with read and write permissions only, so exec refuses it.
  const QByteArray noExec = QFile::encodeName(dir_.filePath("not_executable"));
  QFile::remove(QString::fromUtf8(noExec));
  QVERIFY(QFile::copy(QString::fromStdString(FakeToolPath()), QString::fromUtf8(noExec)));
  QVERIFY(QFile::setPermissions(QString::fromUtf8(noExec),
                                QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));

  QTest::newRow("missing") << QFile::encodeName(dir_.filePath("no_such_tool")) << 0;
  QTest::newRow("no execute permission") << noExec << 0;
  QTest::newRow("a directory") << QFile::encodeName(dir_.path()) << 0;
  // Arguments 4 MiB beyond the system's ARG_MAX make exec fail for size although the program
  // exists.
  QTest::newRow("arguments too large") << QByteArray::fromStdString(FakeToolPath())
                                       << static_cast<int>(sysconf(_SC_ARG_MAX) + 4 * 1024 * 1024);
}

void TestToolRunner::programCannotStart() {
  QFETCH(QByteArray, program);
  QFETCH(int, argumentBytes);
  setenv("ZUN_FAKE_LOG", QFile::encodeName(logPath_).constData(), 1);
  const std::string path = program.toStdString();

  ArgString args;
  args.Text("-i ").Text(std::string(static_cast<std::size_t>(argumentBytes), 'x'));
  try {
    RunToolBlocking(path, args);
    // Reaching this line means the run returned instead of throwing.
    QFAIL("the run did not fail");
  } catch (const ToolStartError& e) {
    // Each of these causes is reported as code 127, with the program path and message format
    // checked too.
    QCOMPARE(e.code(), 127);
    QCOMPARE(e.program(), path);
    QCOMPARE(std::string(e.what()), "Failed to execute \"" + path + "\", error code: 127");
  }
  // An empty fake log confirms the tool never ran.
  QVERIFY(ReadFakeToolLog(QFile::encodeName(logPath_).toStdString()).empty());
}

void TestToolRunner::decodeWaitStatus_data() {
  QTest::addColumn<int>("status");
  QTest::addColumn<int>("result");

  QTest::newRow("exit 0") << 0 << 0;
  // The exit status sits in bits 8 to 15 of the wait status, so 1 << 8 decodes to 1.
  QTest::newRow("exit 1") << (1 << 8) << 1;
  QTest::newRow("exit 255") << (255 << 8) << 255;
  QTest::newRow("SIGKILL") << SIGKILL << -9;
  QTest::newRow("SIGTERM") << SIGTERM << -15;
  // The 0x80 core-dump bit is kept: SIGSEGV (11) with it decodes to -(11 + 128) = -139, not -11.
  QTest::newRow("SIGSEGV with core") << (SIGSEGV | 0x80) << -139;
  QTest::newRow("SIGABRT with core") << (SIGABRT | 0x80) << -134;
}

void TestToolRunner::decodeWaitStatus() {
  QFETCH(int, status);
  QFETCH(int, result);
  QCOMPARE(DecodeWaitStatus(status), result);
}

void TestToolRunner::checkRunResult_data() {
  QTest::addColumn<int>("result");
  QTest::addColumn<int>("outcome");

  QTest::newRow("0") << 0 << int(Outcome::Returns);
  QTest::newRow("1") << 1 << int(Outcome::Failed);
  // 126 and 128 count as ordinary failures; of these rows 127 and negative results alone become
  // start errors.
  QTest::newRow("126") << 126 << int(Outcome::Failed);
  QTest::newRow("127") << 127 << int(Outcome::StartError);
  QTest::newRow("128") << 128 << int(Outcome::Failed);
  QTest::newRow("wait failed") << -1 << int(Outcome::StartError);
  QTest::newRow("core dump") << -139 << int(Outcome::StartError);
}

void TestToolRunner::checkRunResult() {
  QFETCH(int, result);
  QFETCH(int, outcome);
  // The record before the carriage return is dropped, leaving "bad input" as the last line.
  const std::string errorOutput = "size=  10kB\rbad input\n";
  try {
    CheckRunResult("/usr/bin/sox", result, errorOutput);
    QCOMPARE(outcome, int(Outcome::Returns));
  } catch (const ToolFailedError& e) {
    QCOMPARE(outcome, int(Outcome::Failed));
    QCOMPARE(e.status(), result);
    QCOMPARE(e.lastLines(), std::string("bad input"));
  } catch (const ToolStartError& e) {
    QCOMPARE(outcome, int(Outcome::StartError));
    QCOMPARE(e.code(), result);
    QCOMPARE(e.program(), std::string("/usr/bin/sox"));
  }
}

void TestToolRunner::errorLines_data() {
  QTest::addColumn<QByteArray>("errorOutput");
  QTest::addColumn<QByteArray>("lines");
  QTest::addColumn<bool>("writeError");

  // A startup banner and stream listing that hold no error, so ErrorLines must not pick them.
  const QByteArray banner =
      "ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024 the FFmpeg developers\n"
      "  built with gcc 12 (Debian 12.2.0-14)\n"
      "  configuration: --prefix=/usr --enable-gpl\n"
      "  libavutil      57. 28.100 / 57. 28.100\n"
      "  libavcodec     59. 37.100 / 59. 37.100\n"
      "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'in.mp4':\n"
      "  Metadata:\n"
      "    major_brand     : isom\n"
      "  Duration: 00:00:10.00, start: 0.000000, bitrate: 120 kb/s\n"
      "  Stream #0:0[0x1](und): Video: h264 (High), yuv420p, 160x120, 25 fps\n"
      "Stream mapping:\n"
      "  Stream #0:0 -> #0:0 (h264 (native) -> h264 (libx264))\n"
      "Press [q] to stop, [?] for help\n";
  // Encoder statistics lines, which are skipped as well unless they state an error, as the last
  // row shows.
  const QByteArray x264Stats =
      "[libx264 @ 0x55d] frame I:1     Avg QP:20.00  size:  1234\n"
      "[libx264 @ 0x55d] mb I  I16..4: 80.0% 10.0% 10.0%\n"
      "[libx264 @ 0x55d] kb/s:95.20\n";

  QTest::newRow("nothing") << QByteArray("") << QByteArray("") << false;
  // With no error line present, the last plain line after banner and statistics is given.
  QTest::newRow("banner and statistics only: the last plain lines")
      << banner + x264Stats + "some remark\n" << QByteArray("some remark") << false;
  // The error line follows a progress record with only a carriage return between them and must be
  // cut out on its own; it also counts as a write error.
  QTest::newRow("cause behind a progress record on one line")
      << banner + "frame=   10 fps=0.0 q=28.0 size=     0kB time=00:00:00.40 speed=0.8x\r"
                  "[mp4 @ 0x55] Error writing trailer: No space left on device\n" + x264Stats
      << QByteArray("[mp4 @ 0x55] Error writing trailer: No space left on device") << true;
  // The permission line is ranked before the generic decoding error, and the repeated line appears
  // once.
  QTest::newRow("most telling first, repeats once")
      << QByteArray("Error while decoding stream #0:0\n"
                    "/x/out.mp4: Permission denied\n"
                    "Error while decoding stream #0:0\n")
      << QByteArray("/x/out.mp4: Permission denied\nError while decoding stream #0:0") << false;
  QTest::newRow("sox full disk")
      << QByteArray("sox FAIL sox: `out.wav' error writing output file: No space left on device\n")
      << QByteArray("sox FAIL sox: `out.wav' error writing output file: No space left on device")
      << true;
  QTest::newRow("not overwriting")
      << banner + "File 'out.mp4' already exists. Exiting.\nNot overwriting - exiting\n"
      << QByteArray("Not overwriting - exiting\nFile 'out.mp4' already exists. Exiting.") << false;
  // Of seven similar lines the six latest are given, latest first, and "Error 1" is left out.
  QTest::newRow("at most six")
      << QByteArray("Error 1\nError 2\nError 3\nError 4\nError 5\nError 6\nError 7\n")
      << QByteArray("Error 7\nError 6\nError 5\nError 4\nError 3\nError 2") << false;
  QTest::newRow("an encoder's own error stays")
      << QByteArray("[libx264 @ 0x1] Error setting preset fastest.\n")
      << QByteArray("[libx264 @ 0x1] Error setting preset fastest.") << false;
}

void TestToolRunner::errorLines() {
  QFETCH(QByteArray, errorOutput);
  QFETCH(QByteArray, lines);
  QFETCH(bool, writeError);
  QCOMPARE(QByteArray::fromStdString(ErrorLines(errorOutput.toStdString())), lines);
  // In these rows ReportsWriteError is true just for the full-disk messages.
  QCOMPARE(ReportsWriteError(errorOutput.toStdString()), writeError);
}

void TestToolRunner::errorOutputPassedOnUnchanged_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("captureStdout");

  QByteArray large;
  // 6000 progress records of about 17 bytes, roughly 100 KB, more than a pipe holds at once, so
  // the output must be read while the tool still writes.
  for (int i = 0; i < 6000; ++i) large += "frame=" + QByteArray::number(i) + " fps=25\r";
  large += "the end\n";
  // Carriage returns, a byte that is not UTF-8 and an empty last line must pass through with no
  // change.
  QTest::newRow("carriage returns") << QByteArray("frame= 1\rframe= 2\r\nok \xff\n\n") << false;
  QTest::newRow("while capturing stdout") << QByteArray("a\rb\n") << true;
  QTest::newRow("more than a pipe holds") << large << false;
}

void TestToolRunner::errorOutputPassedOnUnchanged() {
  QFETCH(QByteArray, text);
  QFETCH(bool, captureStdout);
  setenv("ZUN_FAKE_STDERR", text.constData(), 1);

  StderrToFile capture(dir_.filePath("stderr"));
  // The third argument captures stdout; error output must be passed on whether or not it is set.
  RunToolBlocking(FakeToolPath(), ArgString(), captureStdout);
  // Contents waits for the passing-on thread before reading, so the whole text is in the file.
  QCOMPARE(capture.Contents(), text);
}

void TestToolRunner::capturedStdout() {
  // The quoted "b  c" stays one word with both blanks, and the path piece arrives unchanged; echo
  // joins its words with single blanks and adds a line feed.
  const std::string out =
      RunToolBlocking("/bin/echo", ArgString().Text("a \"b  c\" ").Path("\xff\"q"), true);
  QCOMPARE(QByteArray::fromStdString(out), QByteArray("a b  c \xff\"q\n"));
}

void TestToolRunner::nullStdin() {
  ChildProcess::Options options;
  options.captureStdout = true;
  options.nullStdin = true;
  // readlink of /proc/self/fd/0 prints what the child's stdin is; with nullStdin set it must be
  // /dev/null.
  ChildProcess child("/bin/readlink", {"/proc/self/fd/0"}, options);
  std::string out;
  // The loop relies on stdoutFd turning negative once ReadStdout reaches the end of the pipe; poll
  // blocks until data or end of file is there.
  while (child.stdoutFd() >= 0) {
    pollfd fd{child.stdoutFd(), POLLIN, 0};
    poll(&fd, 1, -1);
    child.ReadStdout(out);
  }
  QCOMPARE(child.Wait(), 0);
  QCOMPARE(out, std::string("/dev/null\n"));
}

void TestToolRunner::signalledChildIsReaped() {
  // The fake sleeps for a minute, so the child is still running when TryWait is first called.
  setenv("ZUN_FAKE_SLEEP_MS", "60000", 1);
  ChildProcess child(FakeToolPath(), {});
  // While the child runs TryWait gives no value and exitFd holds a descriptor.
  QVERIFY(!child.TryWait().has_value());
  QVERIFY(child.exitFd() >= 0);
  child.Signal(SIGTERM);
  // Wait reports SIGTERM as -15 and marks the child finished; a later TryWait repeats that result.
  QCOMPARE(child.Wait(), -15);
  QVERIFY(child.finished());
  QCOMPARE(child.TryWait().value_or(0), -15);
  std::string rest;
  // Once the child is finished, ReadStderr returns false and the stderr descriptor is -1.
  QVERIFY(!child.ReadStderr(rest));
  QCOMPARE(child.stderrFd(), -1);
}

void TestToolRunner::destructorKillsAndReaps() {
  setenv("ZUN_FAKE_SLEEP_MS", "60000", 1);
  pid_t pid = -1;
  {
    // Leaving this scope destroys the child while its fake is still sleeping.
    ChildProcess child(FakeToolPath(), {});
    pid = child.pid();
    QVERIFY(pid > 0);
  }
  int status = 0;
  errno = 0;
  // ECHILD from waitpid shows the pid was already reaped by the destructor, leaving no zombie
  // behind.
  QCOMPARE(waitpid(pid, &status, WNOHANG), pid_t{-1});
  QCOMPARE(errno, ECHILD);
}

namespace {

// Gone, or a zombie nobody has reaped yet: either way no longer running.
bool Running(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  // The state letter sits two bytes after the last ")", since the command name in parentheses may
  // itself hold one; in "123 (sh) Z ..." that letter is Z.
  const int close = line.lastIndexOf(')');
  return close > 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
}

}  // namespace

// A tool that starts helpers of its own: a cancel must stop them too.
void TestToolRunner::signalReachesToolsOwnChildren() {
  const QString pidFile = dir_.filePath("helper.pid");
  // The shell starts a background sleep, writes its pid to the file passed as $0, and waits for
  // it.
  ChildProcess child("/bin/sh", {"-c", "sleep 60 & echo $! > \"$0\"; wait", pidFile.toStdString()});
  QByteArray helper;
  // Polls every 10 ms, up to 500 times, until the pid file has content.
  for (int i = 0; i < 500 && helper.trimmed().isEmpty(); ++i) {
    QThread::msleep(10);
    QFile file(pidFile);
    if (file.open(QIODevice::ReadOnly)) helper = file.readAll();
  }
  const pid_t helperPid = helper.trimmed().toInt();
  QVERIFY(helperPid > 0);
  QVERIFY(Running(helperPid));
  // Wait must report the shell's SIGTERM, and the background sleep is then checked for up to 5 s
  // until it no longer runs.
  child.Signal(SIGTERM);
  QCOMPARE(child.Wait(), -SIGTERM);
  QTRY_VERIFY_WITH_TIMEOUT(!Running(helperPid), 5000);
}

QTEST_APPLESS_MAIN(TestToolRunner)
#include "test_tool_runner.moc"
