// The program as a user starts it: its work directory, its end, its exit status.
#include <signal.h>
#include <sys/stat.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestStartup : public QObject {
  Q_OBJECT

 private:
  // Starts the program with TEMP pointing into `temp` and waits for its work directory.
  static QString StartAndFindWorkDir(QProcess& app, const QString& temp) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TEMP"), temp);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(QStringLiteral(ZUN_APP_PATH), {});
    if (!app.waitForStarted()) return {};
    QString found;
    for (int i = 0; i < 200 && found.isEmpty(); ++i) {
      const QStringList dirs =
          QDir(temp).entryList({QStringLiteral("ZunVideoTools_*")}, QDir::Dirs | QDir::Hidden);
      if (!dirs.isEmpty()) found = temp + QStringLiteral("/") + dirs.first();
      else QTest::qWait(50);
    }
    return found;
  }

 private slots:
  void workDirIsPrivateAndRemovedWhenEmpty() {
    QTemporaryDir temp;
    QProcess app;
    const QString workDir = StartAndFindWorkDir(app, temp.path());
    QVERIFY2(!workDir.isEmpty(), "no work directory appeared");
    QVERIFY(QRegularExpression(QStringLiteral("/ZunVideoTools_\\d{14}$")).match(workDir).hasMatch());
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(workDir).constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, 0700u);

    QTest::qWait(300);  // let the window come up before it is asked to close
    app.terminate();
    QVERIFY(app.waitForFinished(10000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(workDir));
  }

  void workDirWithFilesStays() {
    QTemporaryDir temp;
    QProcess app;
    const QString workDir = StartAndFindWorkDir(app, temp.path());
    QVERIFY(!workDir.isEmpty());
    QFile kept(workDir + QStringLiteral("/somRuido.wav"));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.close();
    app.terminate();
    QVERIFY(app.waitForFinished(10000));
    QCOMPARE(app.exitCode(), 0);
    QVERIFY(QFileInfo::exists(kept.fileName()));
  }

  void missingTempDirStillStarts() {
    QTemporaryDir temp;
    const QString missing = temp.path() + QStringLiteral("/nowhere");
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TEMP"), missing);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(ZUN_APP_PATH), {});
    QVERIFY(app.waitForStarted());
    QTest::qWait(500);
    QCOMPARE(app.state(), QProcess::Running);
    app.terminate();
    QVERIFY(app.waitForFinished(10000));
    QCOMPARE(app.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(missing));
  }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
