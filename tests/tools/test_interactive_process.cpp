/*
 * Runs the key_waiter fixture through zun::ChildProcess with a writable standard input and checks
 * how it ends for each input and signal, that Send fails once it is gone, that its error output
 * reads to the end, that a missing program throws ToolStartError, and that letting go of it reaps
 * it. The ZUN_KEY_* variables steer the fixture; helpers poll with short sleeps and bounded counts
 * so a stuck child fails a test instead of hanging it.
 */
#include <signal.h>
#include <unistd.h>

#include <QtTest>
#include <chrono>
#include <thread>

#include "tools/child_process.h"
#include "tools/tool_errors.h"

namespace {

// The path is joined to ZUN_FIXTURE_DIR at compile time, so that macro must be a string literal.
const std::string kWaiter = ZUN_FIXTURE_DIR "/key_waiter";

// A tool we talk to while it runs, as a user would at its terminal.
zun::ChildProcess::Options Interactive() {
  zun::ChildProcess::Options options;
  options.writableStdin = true;
  return options;
}

// The waiter's progress shows that it is up and reading its input.
void WaitForOutput(zun::ChildProcess& process) {
  std::string output;
  // Up to 200 reads 10 ms apart, about 2 s; it returns at the first output or when time runs out,
  // without failing.
  for (int i = 0; i < 200 && output.empty(); ++i) {
    process.ReadStderr(output);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

int WaitBounded(zun::ChildProcess& process) {
  // About 5 s of polling, then SIGKILL and a blocking Wait, so a child that ignores its input
  // still ends.
  for (int i = 0; i < 500; ++i) {
    if (const auto result = process.TryWait()) return *result;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  process.Signal(SIGKILL);
  return process.Wait();
}

}  // namespace

class TestInteractiveProcess : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test, so a variable set by one test does not reach the next fixture run.
  void init() {
    unsetenv("ZUN_KEY_IGNORE_Q");
    unsetenv("ZUN_KEY_IGNORE_TERM");
    unsetenv("ZUN_KEY_EXIT");
  }

  // What the tool reads decides how it ends.
  void input_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("closeAfter");
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("result");
    QTest::newRow("q stops it") << QByteArray("q") << false << 0 << 0;
    QTest::newRow("other keys first") << QByteArray("xyq") << false << 0 << 0;
    QTest::newRow("end of input, then SIGTERM") << QByteArray() << true << SIGTERM << 255;
    // Wait reports death by a signal as the negated signal number.
    QTest::newRow("SIGKILL") << QByteArray() << false << SIGKILL << -SIGKILL;
  }

  void input() {
    QFETCH(QByteArray, sent);
    QFETCH(bool, closeAfter);
    QFETCH(int, signal);
    QFETCH(int, result);
    zun::ChildProcess process(kWaiter, {"-x", "out.mp4"}, Interactive());
    QVERIFY(process.pid() > 0);
    QVERIFY(process.stderrFd() >= 0);
    WaitForOutput(process);
    if (!sent.isEmpty()) QVERIFY(process.Send(sent.toStdString()));
    if (closeAfter) process.CloseInput();
    if (signal) process.Signal(signal);
    QCOMPARE(WaitBounded(process), result);
    QVERIFY(process.finished());
  }

  // Writing to a tool that has gone fails quietly instead of raising SIGPIPE.
  void sendAfterExit() {
    qputenv("ZUN_KEY_EXIT", "3");
    zun::ChildProcess process(kWaiter, {}, Interactive());
    QCOMPARE(WaitBounded(process), 3);
    QVERIFY(!process.Send("q"));
    process.CloseInput();
    QVERIFY(!process.Send("q"));
  }

  void errorOutputToTheEnd() {
    qputenv("ZUN_KEY_EXIT", "7");
    zun::ChildProcess process(kWaiter, {}, Interactive());
    QCOMPARE(WaitBounded(process), 7);
    // ReadStderr returns true while more may come; after the final read the descriptor is closed
    // and reads -1.
    std::string output;
    while (process.ReadStderr(output)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    QCOMPARE(QString::fromStdString(output), QStringLiteral("key_waiter: ending with status 7\n"));
    QCOMPARE(process.stderrFd(), -1);
  }

  void cannotStart() {
    try {
      zun::ChildProcess process("/nonexistent/ffmpeg", {"-i", "x"}, Interactive());
      QFAIL("started a missing program");
    } catch (const zun::ToolStartError& error) {
      QCOMPARE(error.code(), 127);
      QCOMPARE(QString::fromStdString(error.program()), QStringLiteral("/nonexistent/ffmpeg"));
    }
  }

  // A tool still running when we let go of it is killed and reaped.
  void destructorReaps() {
    pid_t pid = 0;
    {
      zun::ChildProcess process(kWaiter, {}, Interactive());
      pid = process.pid();
    }
    // kill with signal 0 only checks the pid; -1 shows no process, not even an unreaped zombie,
    // remains.
    QCOMPARE(::kill(pid, 0), -1);
  }
};

QTEST_APPLESS_MAIN(TestInteractiveProcess)
#include "test_interactive_process.moc"
