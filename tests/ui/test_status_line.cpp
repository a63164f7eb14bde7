// The status line: progress texts carry the do-not-close warning and stay; held texts go a moment
// later, unless another status replaces them first.

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/paths.h"

using zun::TfrmZunVDT;

namespace {

// ShowStatus appends this text to every progress message. The expected strings below are built as
// message + kWarning, so an empty message shows exactly this text, leading space included.
const QString kWarning =
    QStringLiteral(" Please DO NOT CLOSE this window! Press Q in the black screen to cancel.");

// Each test gets a fresh window whose temporary folder lives inside its own QTemporaryDir. Member
// order matters: dir is built first, then tempDir from its path plus a trailing slash, then window
// from tempDir. Destruction runs in reverse, so the window goes before its folder.
struct Session {
  Session()
      : tempDir(dir.path() + QLatin1Char('/')),
        window(zun::StartupValues{zun::ToPath(tempDir), zun::ToolPaths{}}) {}

  QTemporaryDir dir;
  QString tempDir;
  TfrmZunVDT window;
};

// Shows a held text; true when the call returned before its clear could be due, so that the
// text must still be there.
bool ShowHeldQuickly(TfrmZunVDT& window, const QString& message) {
  QElapsedTimer clock;
  clock.start();
  window.ShowStatus(message, true);
  // 7 ms is the clear timer's interval, which HeldTextIsClearedOnce asserts. If the call took
  // longer, the text may already be gone, and callers then skip the checks that need it still
  // shown.
  return clock.elapsed() < 7;
}

}  // namespace

class TestStatusLine : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { zun::DialogSeam::Enable(); }

  void WarningSuffix() {
    // 72 is the character count of kWarning, so an edit that changes the literal's length fails
    // here as well as in the comparison below.
    QCOMPARE(kWarning.size(), 72);
    QCOMPARE(QString::fromUtf8(zun::kStatusWarning), kWarning);
  }

  void ProgressTextStaysWithWarning_data() {
    QTest::addColumn<QString>("message");
    QTest::newRow("noise step") << QStringLiteral("Cleaning audio...");
    QTest::newRow("audio sample, as spelled") << QStringLiteral("Gererating sample...");
    QTest::newRow("join") << QStringLiteral("Joining audio + video...");
    // This row uses a null QString, so the expected text is the warning alone, and it begins with
    // the warning's leading space.
    QTest::newRow("empty: the warning alone") << QString();
  }

  void ProgressTextStaysWithWarning() {
    QFETCH(QString, message);
    Session session;
    TfrmZunVDT& window = session.window;
    window.ShowStatus(message, false);
    const QString expected = message + kWarning;
    QCOMPARE(window.statusText(), expected);
    // A progress text arms no clear timer. That is why the text is still there after the 50 ms
    // wait, well past the 7 ms a held text lasts.
    QVERIFY(!window.timerLimpaStatus->isActive());
    QTest::qWait(50);
    QCOMPARE(window.statusText(), expected);
    if (message.isEmpty()) QVERIFY(window.statusText().startsWith(QLatin1Char(' ')));
  }

  void HeldTextIsClearedOnce_data() {
    QTest::addColumn<QString>("message");
    QTest::newRow("end of a job") << QStringLiteral("Done!");
    QTest::newRow("before the chained watermark") << QStringLiteral("Adding watermark...");
  }

  void HeldTextIsClearedOnce() {
    QFETCH(QString, message);
    Session session;
    TfrmZunVDT& window = session.window;
    // The checks inside run only when the call returned fast enough. Otherwise only the eventual
    // clear is checked.
    if (ShowHeldQuickly(window, message)) {
      QCOMPARE(window.statusText(), message);  // no warning on a held text
      QVERIFY(window.timerLimpaStatus->isActive());
    }
    // QTRY_COMPARE spins the event loop until the timer fires. The timer being inactive afterwards
    // shows that it does not keep clearing.
    QTRY_COMPARE(window.statusText(), QString());
    QVERIFY(!window.timerLimpaStatus->isActive());
    QCOMPARE(window.timerLimpaStatus->interval(), 7);
  }

  void SecondHeldTextRestartsTheCountdown() {
    Session session;
    TfrmZunVDT& window = session.window;
    window.ShowStatus(QStringLiteral("Adding watermark..."), true);
    QTest::qSleep(5);  // no events: the first countdown is nearly over
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    window.ShowStatus(QStringLiteral("Done!"), true);
    QTest::qSleep(3);  // past the first deadline, not yet the second
    QCoreApplication::processEvents();
    // The sleeps total 5 + 3 ms, which passes the first 7 ms deadline. If the second call had not
    // restarted the timer, this processEvents would already have cleared "Done!". The check is
    // skipped when the machine was too slow to still be inside the second 7 ms.
    if (sinceSecond.elapsed() < 7) {
      QCOMPARE(window.statusText(), QStringLiteral("Done!"));
      QVERIFY(window.timerLimpaStatus->isActive());
    }
    QTRY_COMPARE(window.statusText(), QString());
    QVERIFY(!window.timerLimpaStatus->isActive());
  }

  void ProgressTextCancelsPendingClear() {
    Session session;
    TfrmZunVDT& window = session.window;
    window.ShowStatus(QStringLiteral("Adding watermark..."), true);
    window.ShowStatus(QStringLiteral("Generating video..."), false);
    // The progress call stops the pending clear of the held text, so its own text and warning
    // survive the 50 ms wait below.
    QVERIFY(!window.timerLimpaStatus->isActive());
    QTest::qWait(50);
    QCOMPARE(window.statusText(), QStringLiteral("Generating video...") + kWarning);
  }

  void ProgressAfterClearStaysToo() {
    Session session;
    TfrmZunVDT& window = session.window;
    window.ShowStatus(QStringLiteral("Done!"), true);
    // Once a held text has been cleared and its timer has stopped, a later progress text must
    // still not start the timer.
    QTRY_COMPARE(window.statusText(), QString());
    window.ShowStatus(QStringLiteral("Joining videos..."), false);
    QTest::qWait(50);
    QCOMPARE(window.statusText(), QStringLiteral("Joining videos...") + kWarning);
  }
};

QTEST_MAIN(TestStatusLine)
#include "test_status_line.moc"
