// Help and version buttons open their pages; the context menu's entries show the experimental
// notice and open the work directory. None of them changes anything in the window.

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/desktop.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/paths.h"

using zun::TfrmZunVDT;

namespace {

// Every URL handed to the desktop opener, in call order. A function-local static lets the
// capture-free lambda set in initTestCase reach it for the whole run; init() empties it before
// each test.
QList<QUrl>& OpenedUrls() {
  static QList<QUrl> urls;
  return urls;
}

// Members are built in declaration order, so dir exists before tempDir reads its path, and tempDir
// is set before the window is made from it. With the default empty name, tempDir is the temporary
// path plus a trailing slash.
struct Session {
  explicit Session(const QString& workDirName = QString())
      : tempDir(dir.path() + QLatin1Char('/') + workDirName),
        window(zun::StartupValues{zun::ToPath(tempDir), zun::ToolPaths{}}) {}

  QTemporaryDir dir;
  QString tempDir;
  TfrmZunVDT window;
};

}  // namespace

class TestHelpLinks : public QObject {
  Q_OBJECT

 private slots:
  // Runs once for the whole run: from here on the opener only appends to OpenedUrls(), and dialogs
  // go through DialogSeam, whose records the tests read back.
  void initTestCase() {
    zun::DialogSeam::Enable();
    zun::SetDesktopOpener([](const QUrl& url) { OpenedUrls() << url; });
  }

  // QtTest calls this before every test function and every data row, so a check such as size() ==
  // 1 sees only the current row's opens and messages.
  void init() {
    zun::DialogSeam::Reset();
    OpenedUrls().clear();
  }

  // ButtonOpensItsPage builds each expected URL by appending a path to this text, so the site has
  // to be http, with a host and an empty path.
  void ProjectSiteIsPlainHttp() {
    const QUrl site(QString::fromLatin1(zun::kProjectSite));
    QVERIFY(site.isValid());
    QCOMPARE(site.scheme(), QStringLiteral("http"));
    QVERIFY(!site.host().isEmpty());
    QVERIFY(site.path().isEmpty());  // the fixed paths bring their own leading slash
  }

  void ButtonOpensItsPage_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("path");
    QTest::newRow("watermark, English") << "Button14"
                                        << "/r/qdw/watermark.php";
    QTest::newRow("watermark, Portuguese") << "Button15"
                                           << "/r/qdw/marcadagua.php";
    QTest::newRow("join, English") << "Button26"
                                   << "/r/qdw/joinvideos.php";
    QTest::newRow("join, Portuguese") << "Button25"
                                      << "/r/qdw/juntarvideos.php";
    QTest::newRow("noise, English") << "Button12"
                                    << "/r/qdw/removenoise.php";
    QTest::newRow("noise, Portuguese") << "Button13"
                                       << "/r/qdw/removerruido.php";
    QTest::newRow("new version") << "Button24"
                                 << "/r/qdw/checknewversion.php?v=1";
  }

  // For Button24 a click must open kProjectSite followed by /r/qdw/checknewversion.php?v=1. A
  // second click opens the same URL again and leaves the status, its clearing timer and both
  // dialog records as they were.
  void ButtonOpensItsPage() {
    QFETCH(QString, button);
    QFETCH(QString, path);
    Session session;
    TfrmZunVDT& window = session.window;
    auto* widget = window.findChild<QPushButton*>(button);
    QVERIFY(widget);
    const QString statusBefore = window.statusText();

    widget->click();
    QCOMPARE(OpenedUrls().size(), 1);
    const QUrl url = OpenedUrls().first();
    QCOMPARE(url.toString(), QString::fromLatin1(zun::kProjectSite) + path);
    QCOMPARE(url.scheme(), QStringLiteral("http"));
    // Only the last row has a '?', so only there must the URL hold a query rather than keep the
    // mark inside its path.
    QCOMPARE(url.hasQuery(), path.contains(QLatin1Char('?')));

    // Each click opens the page again; nothing else happens.
    widget->click();
    QCOMPARE(OpenedUrls().size(), 2);
    QCOMPARE(OpenedUrls().at(1), url);
    QCOMPARE(window.statusText(), statusBefore);
    QVERIFY(!window.timerLimpaStatus->isActive());
    QVERIFY(zun::DialogSeam::Messages().isEmpty());
    QVERIFY(zun::DialogSeam::FileDialogsShown().isEmpty());
  }

  // Three triggers must give three identical information boxes and nothing more: the same tab
  // count and status, the action still enabled and unchecked, and no URL opened.
  void ExperimentalNoticeEveryTime() {
    Session session;
    TfrmZunVDT& window = session.window;
    const QString statusBefore = window.statusText();
    const int pages = window.abas->count();

    for (int i = 0; i < 3; ++i) window.ativarExperimental->trigger();

    const QList<zun::DialogSeam::Message>& messages = zun::DialogSeam::Messages();
    QCOMPARE(messages.size(), 3);
    for (const zun::DialogSeam::Message& message : messages) {
      QCOMPARE(message.icon, QMessageBox::Information);
      QCOMPARE(message.title, QStringLiteral("Experimental features activated"));
      QCOMPARE(message.text,
               QStringLiteral("Current development options are enabled for this session. They "
                              "may not work well in this version. Those function will be working "
                              "in next versions of Zun Video Tools. Please donate if you believe "
                              "these functions will be useful!"));
    }
    QCOMPARE(window.statusText(), statusBefore);
    QCOMPARE(window.abas->count(), pages);
    QVERIFY(window.ativarExperimental->isEnabled());
    QVERIFY(!window.ativarExperimental->isChecked());
    QVERIFY(OpenedUrls().isEmpty());
  }

  void OpenTemporaryDirectory_data() {
    QTest::addColumn<QString>("workDirName");
    QTest::newRow("plain") << QString();
    // This name starts and ends with a slash, so tempDir holds a doubled slash and ends in one;
    // the opened URL must still map back to that exact string.
    QTest::newRow("double slash as start-up forms it")
        << QStringLiteral("/ZunVideoTools_20261214090503/");
  }

  void OpenTemporaryDirectory() {
    QFETCH(QString, workDirName);
    Session session(workDirName);
    TfrmZunVDT& window = session.window;
    const QString statusBefore = window.statusText();

    window.MenuItem1->trigger();
    QCOMPARE(OpenedUrls().size(), 1);
    const QUrl url = OpenedUrls().first();
    QVERIFY(url.isLocalFile());
    QCOMPARE(url.toLocalFile(), session.tempDir);
    QCOMPARE(url, QUrl::fromLocalFile(session.tempDir));
    QCOMPARE(window.statusText(), statusBefore);
    QVERIFY(zun::DialogSeam::Messages().isEmpty());
  }
};

QTEST_MAIN(TestHelpLinks)
#include "test_help_links.moc"
