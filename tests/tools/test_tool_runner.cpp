#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtTest>
#include <cerrno>
#include <cstdlib>

#include "support/fake_tool_log.h"
#include "tools/error_output.h"
#include "tools/tool_runner.h"

using namespace zun;

namespace {

const char* const kFakeVariables[] = {"ZUN_FAKE_LOG",       "ZUN_FAKE_STDERR", "ZUN_FAKE_EXIT",
                                      "ZUN_FAKE_FAIL_AT",   "ZUN_FAKE_SIGNAL", "ZUN_FAKE_SLEEP_MS",
                                      "ZUN_FAKE_TOUCH_LAST"};

QByteArrayList ToList(const std::vector<std::string>& words) {
  QByteArrayList list;
  for (const auto& w : words) list.append(QByteArray(w.data(), static_cast<qsizetype>(w.size())));
  return list;
}

// Sends our error output to a file for as long as it lives.
class StderrToFile {
 public:
  explicit StderrToFile(const QString& path) : path_(path) {
    int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    saved_ = ::dup(2);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ~StderrToFile() { Restore(); }
  StderrToFile(const StderrToFile&) = delete;
  StderrToFile& operator=(const StderrToFile&) = delete;

  QByteArray Contents() {
    WaitForPassedOnErrorOutput(5000);  // it is written by a thread of its own
    Restore();
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }

 private:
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
  void lastLines_data();
  void lastLines();
  void errorOutputPassedOnUnchanged_data();
  void errorOutputPassedOnUnchanged();
  void capturedStdout();
  void nullStdin();
  void signalledChildIsReaped();
  void destructorKillsAndReaps();

 private:
  QTemporaryDir dir_;
  QString logPath_;
};

void TestToolRunner::init() {
  QVERIFY(dir_.isValid());
  for (const char* name : kFakeVariables) unsetenv(name);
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
  args.Text("-i \"").Path(path.toStdString()).Text("\" -an\t-y ");
  RunToolBlocking(program.toStdString(), args);

  const auto runs = ReadFakeToolLog(QFile::encodeName(logPath_).toStdString());
  QCOMPARE(runs.size(), std::size_t{1});
  QCOMPARE(ToList(runs[0]), (QByteArrayList{program, "-i", path, "-an", "-y", ""}));
}

void TestToolRunner::emptyArgumentsGiveProgramOnly() {
  setenv("ZUN_FAKE_LOG", QFile::encodeName(logPath_).constData(), 1);
  RunToolBlocking(FakeToolPath(), ArgString());
  RunToolBlocking(FakeToolPath(), ArgString().Text(""));
  const auto runs = ReadFakeToolLog(QFile::encodeName(logPath_).toStdString());
  QCOMPARE(runs.size(), std::size_t{2});
  for (const auto& argv : runs) QCOMPARE(ToList(argv), QByteArrayList{FakeToolPath().c_str()});
}

// Other tests lean on the fake's run counting and its file creation.
void TestToolRunner::fakeToolFailsOnlyAtItsIndex() {
  setenv("ZUN_FAKE_LOG", QFile::encodeName(logPath_).constData(), 1);
  setenv("ZUN_FAKE_EXIT", "2", 1);
  setenv("ZUN_FAKE_FAIL_AT", "1", 1);
  setenv("ZUN_FAKE_TOUCH_LAST", "1", 1);
  const std::string made = QFile::encodeName(dir_.filePath("made by run 0")).toStdString();

  RunToolBlocking(FakeToolPath(), ArgString().Text("-y \"").Path(made).Text("\""));
  QVERIFY(QFile::exists(QFile::decodeName(made.c_str())));
  QVERIFY_THROWS_EXCEPTION(ToolFailedError, RunToolBlocking(FakeToolPath(), ArgString()));
  RunToolBlocking(FakeToolPath(), ArgString());
  QCOMPARE(ReadFakeToolLog(QFile::encodeName(logPath_).toStdString()).size(), std::size_t{3});
}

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
  QTest::newRow("exit 127 by the tool")
      << QByteArray("127") << none << int(Outcome::StartError) << 127;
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
  setenv("ZUN_FAKE_STDERR", "frame=  1 fps=0\rfirst line\nconversion failed\n", 1);
  StderrToFile quiet(dir_.filePath("quiet"));

  try {
    RunToolBlocking(FakeToolPath(), ArgString().Text("-y"));
    QCOMPARE(outcome, int(Outcome::Returns));
  } catch (const ToolFailedError& e) {
    QCOMPARE(outcome, int(Outcome::Failed));
    QCOMPARE(e.status(), code);
    QCOMPARE(e.program(), FakeToolPath());
    QCOMPARE(e.lastLines(), std::string("first line\nconversion failed"));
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

  const QByteArray noExec = QFile::encodeName(dir_.filePath("not_executable"));
  QFile::remove(QString::fromUtf8(noExec));
  QVERIFY(QFile::copy(QString::fromStdString(FakeToolPath()), QString::fromUtf8(noExec)));
  QVERIFY(QFile::setPermissions(QString::fromUtf8(noExec),
                                QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));

  QTest::newRow("missing") << QFile::encodeName(dir_.filePath("no_such_tool")) << 0;
  QTest::newRow("no execute permission") << noExec << 0;
  QTest::newRow("a directory") << QFile::encodeName(dir_.path()) << 0;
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
    QFAIL("the run did not fail");
  } catch (const ToolStartError& e) {
    QCOMPARE(e.code(), 127);
    QCOMPARE(e.program(), path);
    QCOMPARE(std::string(e.what()), "Failed to execute \"" + path + "\", error code: 127");
  }
  QVERIFY(ReadFakeToolLog(QFile::encodeName(logPath_).toStdString()).empty());
}

void TestToolRunner::decodeWaitStatus_data() {
  QTest::addColumn<int>("status");
  QTest::addColumn<int>("result");

  QTest::newRow("exit 0") << 0 << 0;
  QTest::newRow("exit 1") << (1 << 8) << 1;
  QTest::newRow("exit 255") << (255 << 8) << 255;
  QTest::newRow("SIGKILL") << SIGKILL << -9;
  QTest::newRow("SIGTERM") << SIGTERM << -15;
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
  QTest::newRow("126") << 126 << int(Outcome::Failed);
  QTest::newRow("127") << 127 << int(Outcome::StartError);
  QTest::newRow("128") << 128 << int(Outcome::Failed);
  QTest::newRow("wait failed") << -1 << int(Outcome::StartError);
  QTest::newRow("core dump") << -139 << int(Outcome::StartError);
}

void TestToolRunner::checkRunResult() {
  QFETCH(int, result);
  QFETCH(int, outcome);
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

void TestToolRunner::lastLines_data() {
  QTest::addColumn<QByteArray>("errorOutput");
  QTest::addColumn<int>("count");
  QTest::addColumn<QByteArray>("lines");

  QTest::newRow("nothing") << QByteArray("") << 8 << QByteArray("");
  QTest::newRow("blank lines dropped")
      << QByteArray("\n  \na\n\t\n\nb\n") << 8 << QByteArray("a\nb");
  QTest::newRow("progress with carriage returns dropped")
      << QByteArray("Input #0\rframe=  10 fps=5\rframe=  20 fps=5\r\nError while decoding\n") << 8
      << QByteArray("Input #0\nError while decoding");
  QTest::newRow("audio progress dropped")
      << QByteArray("size=     256kB time=00:00:01.00 bitrate=1kbits/s\rbad\n") << 8
      << QByteArray("bad");
  QTest::newRow("time and speed anywhere dropped")
      << QByteArray("out time=00:00:02.00 x speed=1.2x\nkept time=1\n") << 8
      << QByteArray("kept time=1");
  QTest::newRow("last ones kept") << QByteArray("1\n2\n3\n4\n5") << 3 << QByteArray("3\n4\n5");
  QTest::newRow("no line end at the end") << QByteArray("a\rb") << 8 << QByteArray("a\nb");
  QTest::newRow("count 0") << QByteArray("a\n") << 0 << QByteArray("");
}

void TestToolRunner::lastLines() {
  QFETCH(QByteArray, errorOutput);
  QFETCH(int, count);
  QFETCH(QByteArray, lines);
  QCOMPARE(QByteArray::fromStdString(LastLines(errorOutput.toStdString(), count)), lines);
}

void TestToolRunner::errorOutputPassedOnUnchanged_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("captureStdout");

  QByteArray large;
  for (int i = 0; i < 6000; ++i) large += "frame=" + QByteArray::number(i) + " fps=25\r";
  large += "the end\n";
  QTest::newRow("carriage returns") << QByteArray("frame= 1\rframe= 2\r\nok \xff\n\n") << false;
  QTest::newRow("while capturing stdout") << QByteArray("a\rb\n") << true;
  QTest::newRow("more than a pipe holds") << large << false;
}

void TestToolRunner::errorOutputPassedOnUnchanged() {
  QFETCH(QByteArray, text);
  QFETCH(bool, captureStdout);
  setenv("ZUN_FAKE_STDERR", text.constData(), 1);

  StderrToFile capture(dir_.filePath("stderr"));
  RunToolBlocking(FakeToolPath(), ArgString(), captureStdout);
  QCOMPARE(capture.Contents(), text);
}

void TestToolRunner::capturedStdout() {
  const std::string out =
      RunToolBlocking("/bin/echo", ArgString().Text("a \"b  c\" ").Path("\xff\"q"), true);
  QCOMPARE(QByteArray::fromStdString(out), QByteArray("a b  c \xff\"q\n"));
}

void TestToolRunner::nullStdin() {
  ChildProcess::Options options;
  options.captureStdout = true;
  options.nullStdin = true;
  ChildProcess child("/bin/readlink", {"/proc/self/fd/0"}, options);
  std::string out;
  while (child.stdoutFd() >= 0) {
    pollfd fd{child.stdoutFd(), POLLIN, 0};
    poll(&fd, 1, -1);
    child.ReadStdout(out);
  }
  QCOMPARE(child.Wait(), 0);
  QCOMPARE(out, std::string("/dev/null\n"));
}

void TestToolRunner::signalledChildIsReaped() {
  setenv("ZUN_FAKE_SLEEP_MS", "60000", 1);
  ChildProcess child(FakeToolPath(), {});
  QVERIFY(!child.TryWait().has_value());
  QVERIFY(child.exitFd() >= 0);
  child.Signal(SIGTERM);
  QCOMPARE(child.Wait(), -15);
  QVERIFY(child.finished());
  QCOMPARE(child.TryWait().value_or(0), -15);
  std::string rest;
  QVERIFY(!child.ReadStderr(rest));
  QCOMPARE(child.stderrFd(), -1);
}

void TestToolRunner::destructorKillsAndReaps() {
  setenv("ZUN_FAKE_SLEEP_MS", "60000", 1);
  pid_t pid = -1;
  {
    ChildProcess child(FakeToolPath(), {});
    pid = child.pid();
    QVERIFY(pid > 0);
  }
  int status = 0;
  errno = 0;
  QCOMPARE(waitpid(pid, &status, WNOHANG), pid_t{-1});
  QCOMPARE(errno, ECHILD);
}

QTEST_APPLESS_MAIN(TestToolRunner)
#include "test_tool_runner.moc"
