// The program as a user starts it: its work directory, its end, its exit status.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/app_info.h"
#include "ui/paths.h"

class TestStartup : public QObject {
  Q_OBJECT

 private:
  // Starts the program with TEMP pointing into `temp` and waits for its work directory.
  static QString StartAndFindWorkDir(QProcess& app, const QString& temp) {
    // TEMP redirected into the test's own directory, so the work directory can be found and
    // checked there.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TEMP"), temp);
    // Offscreen, so the window comes up without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app.setProcessEnvironment(env);
    // The program's own output goes straight to the test's output.
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(QStringLiteral(ZUN_APP_PATH), {});
    if (!app.waitForStarted()) return {};
    QString found;
    // Polls up to 200 times at 50 ms, about ten seconds. Returns empty if nothing appears, and the
    // first match if several do.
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
    // The name ends in exactly 14 digits.
    QVERIFY(QRegularExpression(QStringLiteral("/ZunVideoTools_\\d{14}$")).match(workDir).hasMatch());
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(workDir).constData(), &info), 0);
    // Mode bits with the special bits masked in must be exactly 0700: owner only.
    QCOMPARE(info.st_mode & 07777, 0700u);

    QTest::qWait(300);  // let the window come up before it is asked to close
    // terminate() sends SIGTERM. The program must still exit normally with code 0 and remove the
    // directory, which is empty.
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
    // An empty file is enough to make the directory non-empty, and then it must stay.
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
    // Still running after half a second shows that the missing TEMP did not stop startup.
    QTest::qWait(500);
    QCOMPARE(app.state(), QProcess::Running);
    app.terminate();
    QVERIFY(app.waitForFinished(10000));
    QCOMPARE(app.exitCode(), 0);
    // The missing directory must not have been created.
    QVERIFY(!QFileInfo::exists(missing));
  }

  // What the command line answers by itself, with no display to open the window on.
  void commandLineWithoutDisplay_data() {
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");  // a pattern that must match the whole output
    QTest::addColumn<QString>("err");

    // Escaped because the name and version are matched literally.
    const QString version = QRegularExpression::escape(
        QStringLiteral("%1 %2\n").arg(zun::kAppName, zun::kAppVersion));
    const QString usage = QStringLiteral("Usage: zun-video-tools \\[OPTION\\].*--help.*--version.*");
    const QString dir = QDir::tempPath();
    QTest::newRow("--help") << QByteArrayList{"--help"} << 0 << usage << "";
    QTest::newRow("-h") << QByteArrayList{"-h"} << 0 << usage << "";
    QTest::newRow("--version") << QByteArrayList{"--version"} << 0 << version << "";
    QTest::newRow("--help wins over a bad argument")
        << QByteArrayList{"/nonexistent/a.mp4", "--bad", "--help"} << 0 << usage << "";
    QTest::newRow("after --, an option is a file")
        << QByteArrayList{"--", "--help"} << 2 << ""
        << "zun-video-tools: '--help': No such file or directory\\n";
    QTest::newRow("unknown option")
        << QByteArrayList{"--frobnicate"} << 2 << ""
        << "zun-video-tools: unknown option '--frobnicate' \\(see --help\\)\\n";
    // Qt's own options are refused like any other unknown option.
    QTest::newRow("Qt's own option") << QByteArrayList{"-platform", "xcb"} << 2 << ""
                                     << "zun-video-tools: unknown option '-platform'.*\\n";
    QTest::newRow("missing file")
        << QByteArrayList{"/nonexistent/a.mp4"} << 2 << ""
        << "zun-video-tools: '/nonexistent/a.mp4': No such file or directory\\n";
    // The system temporary folder serves as a folder that surely exists.
    QTest::newRow("a folder") << QByteArrayList{QFile::encodeName(dir)} << 2 << ""
                              << "zun-video-tools: '.*': is a folder, not a file\\n";
  }

  void commandLineWithoutDisplay() {
    QFETCH(QByteArrayList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no display settings left, answering these must not need a window.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      env.remove(QString::fromLatin1(name));
    app.setProcessEnvironment(env);
    QStringList words;
    // QProcess takes text arguments, so each byte argument is decoded the way QFile expects.
    for (const QByteArray& arg : args) words << QFile::decodeName(arg);
    app.start(QStringLiteral(ZUN_APP_PATH), words);
    QVERIFY(app.waitForFinished(10000));
    const QString stdOut = QString::fromLocal8Bit(app.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(app.readAllStandardError());
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    // Anchored and with dots matching newlines, so the pattern must cover the whole output. An
    // empty pattern demands no output at all.
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(out),
                                QRegularExpression::DotMatchesEverythingOption)
                 .match(stdOut)
                 .hasMatch(),
             qPrintable(stdOut));
    // Without DotMatchesEverythingOption, '.*' cannot cross a line, so each error stays one line
    // ending in a newline.
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(err)).match(stdErr).hasMatch(),
             qPrintable(stdErr));
    QCOMPARE(app.exitCode(), exitCode);
  }

  // A name the window could not hold as text is refused rather than turned into another name.
  void nameThatIsNotText() {
    QTemporaryDir temp;
    const std::string name = QFile::encodeName(temp.path()).toStdString() + "/bad\xff.mp4";
    // Created through open() with the raw bytes, since a text name could not express \377.
    const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0600);
    QVERIFY(fd >= 0);
    ::close(fd);
    // QTemporaryDir removes by text names, which would miss this one.
    struct Remove {
      const std::string& name;
      ~Remove() { ::unlink(name.c_str()); }
    } remove{name};
    // Skipped when the bytes survive a text round trip, since then there is nothing to refuse.
    if (zun::ToPath(zun::FromPath(name)) == name)
      QSKIP("the window holds this name exactly; nothing to refuse");
    // QProcess takes its arguments as text; these bytes must reach the program as they are.
    const std::string program = ZUN_APP_PATH;
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(name.c_str()),
                          nullptr};
    // An empty environment leaves no display and no TEMP for the program.
    char* const envp[] = {nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The program's stderr goes to /dev/null.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    QCOMPARE(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY(WIFEXITED(status));
    // Exit status 2, the same status the other refused names get.
    QCOMPARE(WEXITSTATUS(status), 2);
  }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
