// `cmake --install` into a scratch DESTDIR, as a package build does: every file in its place,
// nothing else, and the desktop's own validators content with the entry and the metadata.

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "ui/app_info.h"

namespace {

const QString kId = QString::fromLatin1(zun::kDesktopId);

// An exit code of -1 stands for a program that did not finish in time or did not exit normally.
struct Run {
  int exitCode = -1;
  QString output;  // standard output and error together
};

Run RunProgram(const QString& program, const QStringList& args,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, args);
  // Waits up to 120 seconds.
  if (!process.waitForFinished(120000)) return {-1, QStringLiteral("did not finish: ") + program};
  // A crash is reported as -1, so it can never pass as exit code 0.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromLocal8Bit(process.readAll())};
}

// Every file the install puts in place, under the prefix, with the size of each PNG icon.
QList<QPair<QString, int>> ExpectedFiles() {
  // Each entry pairs a path under the prefix with an icon size, 0 for a file that is not a PNG.
  // The same list drives both files and nothingElse.
  QList<QPair<QString, int>> files{{"bin/zun-video-tools", 0},
                                   {"libexec/zun-video-tools/zun-probe", 0},
                                   {"share/applications/" + kId + ".desktop", 0},
                                   {"share/icons/hicolor/scalable/apps/" + kId + ".svg", 0},
                                   {"share/metainfo/" + kId + ".metainfo.xml", 0},
                                   {"share/man/man1/zun-video-tools.1.gz", 0}};
  // For example, 48 gives share/icons/hicolor/48x48/apps/<id>.png, expected to be 48 by 48.
  for (int size : {48, 128, 256})
    files.append(
        {QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kId), size});
  return files;
}

}  // namespace

class TestInstall : public QObject {
  Q_OBJECT

  QTemporaryDir dest_;
  // The install runs with prefix /usr into DESTDIR, so the files land under the temporary
  // directory's usr.
  QString usr_;

  QString Installed(const QString& path) const { return usr_ + '/' + path; }

 private slots:
  // One install serves every test; if it fails, its output is shown.
  void initTestCase() {
    QVERIFY(dest_.isValid());
    usr_ = dest_.path() + QStringLiteral("/usr");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), dest_.path());
    const Run run = RunProgram(QStringLiteral(ZUN_CMAKE),
                               {"--install", ZUN_BUILD_DIR, "--prefix", "/usr"}, env);
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
  }

  void files_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("iconSize");  // a PNG of this size; 0 for other files
    // One row per expected file, named by its path.
    for (const auto& [path, size] : ExpectedFiles())
      QTest::newRow(qPrintable(path)) << path << size;
  }

  void files() {
    QFETCH(QString, path);
    QFETCH(int, iconSize);
    const QFileInfo info(Installed(path));
    QVERIFY2(info.isFile(), qPrintable(path + " is missing"));
    QVERIFY(info.size() > 0);
    // Only files under bin/ are checked for the executable bit.
    if (path.startsWith("bin/")) QVERIFY(info.isExecutable());
    // Each PNG must decode at its exact square size and carry an alpha channel.
    if (iconSize > 0) {
      const QImage icon(info.filePath(), "PNG");
      QCOMPARE(icon.size(), QSize(iconSize, iconSize));
      QVERIFY(icon.hasAlphaChannel());
    }
    // SVG and XML files are read to the end, so any malformed XML fails; nothing beyond
    // well-formedness is checked here.
    if (path.endsWith(".svg") || path.endsWith(".xml")) {
      QFile file(info.filePath());
      QVERIFY(file.open(QIODevice::ReadOnly));
      QXmlStreamReader xml(&file);
      while (!xml.atEnd()) xml.readNext();
      QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    }
  }

  void nothingElse() {
    QStringList expected;
    for (const auto& file : ExpectedFiles()) expected << file.first;
    QStringList found;
    QDirIterator it(usr_, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next().mid(usr_.size() + 1);
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);
  }

  // The paths are relative; validators points them at the install tree.
  void validators_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("desktop entry")
        << "desktop-file-validate" << QStringList{"share/applications/" + kId + ".desktop"};
    QTest::newRow("metainfo") << "appstreamcli"
                              << QStringList{"validate", "--pedantic", "--no-net",
                                             "share/metainfo/" + kId + ".metainfo.xml"};
    // Metadata, desktop entry and icons together, as a software centre puts them.
    QTest::newRow("installed tree")
        << "appstreamcli" << QStringList{"validate-tree", "--pedantic", "--no-net", "."};
    QTest::newRow("manual page") << "man"
                                 << QStringList{
                                        "--warnings", "-E",
                                        "UTF-8",      "-l",
                                        "-Tutf8",     "share/man/man1/zun-video-tools.1.gz"};
  }

  void validators() {
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    // Only arguments naming a share/ path or "." are rewritten; options pass through unchanged.
    for (QString& arg : args)
      if (arg.startsWith("share/") || arg == ".") arg = Installed(arg);
    const QString path = QStandardPaths::findExecutable(program);
    // A missing validator fails the test rather than skipping it.
    QVERIFY2(!path.isEmpty(), qPrintable(program + " is not installed (scripts/setup-debian.sh)"));
    const Run run = RunProgram(path, args);
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    // man must render without any warning text and must mention the program's name.
    if (program == "man") {
      QVERIFY2(!run.output.contains("warning"), qPrintable(run.output));
      QVERIFY(run.output.contains("zun-video-tools"));
    } else {
      // Errors and warnings fail; hints (the id's capitals, a plain-http home page) may stay.
      const QRegularExpression issue(QStringLiteral("^ *[EW]: "),
                                     QRegularExpression::MultilineOption);
      QVERIFY2(!issue.match(run.output).hasMatch(), qPrintable(run.output));
    }
  }

  // One version everywhere: the program's answer and the metadata's newest release.
  void oneVersion() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without a display setting, --version must still answer.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const Run run = RunProgram(Installed("bin/zun-video-tools"), {"--version"}, env);
    QCOMPARE(run.exitCode, 0);
    // The output must match exactly, trailing newline included.
    QCOMPARE(run.output, QStringLiteral("Zun Video Tools %1\n").arg(zun::kAppVersion));

    QFile file(Installed("share/metainfo/" + kId + ".metainfo.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The first release element in the file is the one compared.
    const auto release = QRegularExpression(QStringLiteral("<release version=\"([^\"]+)\""))
                             .match(QString::fromUtf8(file.readAll()));
    QVERIFY(release.hasMatch());
    QCOMPARE(release.captured(1), QString::fromLatin1(zun::kAppVersion));
  }
};

// Runs on a QCoreApplication, with no window system.
QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
