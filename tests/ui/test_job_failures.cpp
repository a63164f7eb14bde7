// How jobs end when something goes wrong or gets in the way: a tool that fails, a tool that cannot
// be started or is killed, a destination that would overwrite an input, a click on another job
// while one runs; and the work files a job leaves or removes. The fake tool stands in for ffmpeg
// and sox under two names and is told by its environment how to behave.

#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "support/fake_tool_log.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/paths.h"

using zun::TfrmZunVDT;
// Fills in one page with files under `dir` and returns the job's start button.
using Setup = std::function<QPushButton*(TfrmZunVDT&, const QString& dir, const QString& dest)>;
Q_DECLARE_METATYPE(Setup)

namespace {

const char* const kFakeVariables[] = {"ZUN_FAKE_LOG",       "ZUN_FAKE_STDERR", "ZUN_FAKE_EXIT",
                                      "ZUN_FAKE_FAIL_AT",   "ZUN_FAKE_SIGNAL", "ZUN_FAKE_SLEEP_MS",
                                      "ZUN_FAKE_TOUCH_LAST", "ZUN_FAKE_MAKE_IN"};
// Without ffprobe a join goes on unchecked, so the log holds only the jobs' own runs.
const QString kNoProbe = QStringLiteral("/nonexistent/zun-test/ffprobe");
const QStringList kNoiseWorkFiles{"vidtemp.mkv", "somtemp.wav", "somtemplimpo.wav", "somRuido.wav",
                                  "somRuidoPerfil.prof"};

// An empty `dest` takes the name a user would be offered.
QPushButton* NoiseVideo(TfrmZunVDT& w, const QString& dir, const QString& dest) {
  w.videoSrc->setText(dir + "talk.mkv");
  w.videoDest->setText(dir + (dest.isEmpty() ? "talk_ZunNR.mp4" : dest));
  w.noiseEhVideo->setChecked(true);
  return w.Button3;
}

QPushButton* NoiseAudio(TfrmZunVDT& w, const QString& dir, const QString& dest) {
  w.videoSrc->setText(dir + "talk.wav");
  w.videoDest->setText(dir + (dest.isEmpty() ? "talk_ZunNR.wav" : dest));
  w.noiseEhAudio->setChecked(true);
  return w.Button3;
}

QPushButton* Watermark(TfrmZunVDT& w, const QString& dir, const QString& dest) {
  w.watVideo->setText(dir + "clip.avi");
  w.watWatermark->setText(dir + "logo.png");
  w.watVideoSalvar->setText(dir + (dest.isEmpty() ? "clip_watermark.mp4" : dest));
  return w.btWatermarka;
}

// Two videos through "Add videos..."; the save dialog will be answered with the destination.
QPushButton* Join(TfrmZunVDT& w, const QString& dir, const QString& dest) {
  zun::DialogSeam::QueueFiles({dir + "part1.mp4", dir + "part2.mp4"});
  w.Button21->click();
  zun::DialogSeam::QueueFiles({dir + (dest.isEmpty() ? "joined.mp4" : dest)});
  return w.Button22;
}

QPushButton* JoinWithWatermark(TfrmZunVDT& w, const QString& dir, const QString& dest) {
  w.chkJoinWatermarka->setChecked(true);
  w.joinAddWatermark->setText(dir + "logo.png");
  return Join(w, dir, dest);
}

QStringList FilesIn(const QString& dir) {
  QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden);
  names.sort();
  return names;
}

// Every file under `dir` with its bytes, symbolic links as their targets.
QStringList Contents(const QString& dir) {
  QStringList contents;
  QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    const QString link = QFileInfo(path).symLinkTarget();
    contents << path + " -> " + link + " : " +
                    (file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : "?");
  }
  contents.sort();
  return contents;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

class TestJobFailures : public QObject {
  Q_OBJECT

  QTemporaryDir root_;
  QString ffmpeg_;  // both are the fake tool
  QString sox_;
  QString missing_;                     // a program that is not there
  std::unique_ptr<QTemporaryDir> run_;  // per test
  QString dir_;                         // the run's folder for sources and results, ending "/"
  QString work_;                        // the window's work directory, ending "/"
  QString log_;

  std::unique_ptr<TfrmZunVDT> NewWindow(const QString& sox = QString()) const {
    return std::make_unique<TfrmZunVDT>(zun::StartupValues{
        zun::ToPath(work_),
        zun::ToolPaths{zun::ToPath(ffmpeg_), zun::ToPath(sox.isEmpty() ? sox_ : sox),
                       zun::ToPath(kNoProbe)}});
  }

  int LoggedRuns() const {
    return static_cast<int>(zun::ReadFakeToolLog(zun::ToPath(log_)).size());
  }

  static bool StartButtonsEnabled(const TfrmZunVDT& w) {
    return w.btWatermarka->isEnabled() && w.Button22->isEnabled() && w.Button3->isEnabled();
  }

 private slots:
  void initTestCase() {
    QVERIFY(root_.isValid());
    zun::DialogSeam::Enable();
    QVERIFY(QDir(root_.path()).mkpath(QStringLiteral("bin")));
    ffmpeg_ = root_.filePath(QStringLiteral("bin/ffmpeg"));
    sox_ = root_.filePath(QStringLiteral("bin/sox"));
    missing_ = root_.filePath(QStringLiteral("bin/missing/sox"));
    const QString fake = zun::FromPath(zun::FakeToolPath());
    QVERIFY(QFile::link(fake, ffmpeg_));
    QVERIFY(QFile::link(fake, sox_));
  }

  void init() {
    zun::DialogSeam::Reset();
    run_ = std::make_unique<QTemporaryDir>();
    QVERIFY(run_->isValid());
    QVERIFY(QDir(run_->path()).mkpath(QStringLiteral("work")));
    QVERIFY(QDir(run_->path()).mkpath(QStringLiteral("media")));
    dir_ = run_->filePath(QStringLiteral("media")) + '/';
    work_ = run_->filePath(QStringLiteral("work")) + '/';
    log_ = run_->filePath(QStringLiteral("runs.log"));
    qputenv("ZUN_FAKE_LOG", zun::ToPath(log_).c_str());
    // Results and work files are looked at after their step, as a real tool makes them.
    qputenv("ZUN_FAKE_MAKE_IN", zun::ToPath(run_->path() + '/').c_str());
    // sox's cleaning run ends with the amount, not a path: the fake would make that file here.
    QVERIFY(QDir::setCurrent(run_->path()));
  }

  void cleanup() {
    for (const char* name : kFakeVariables) qunsetenv(name);
    QDir::setCurrent(root_.path());
    run_.reset();
  }

  void FailedStepStopsTheJob_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("failAt");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("program");
    // What the runs up to the failed one left: nothing, with "delete" ticked, and never the
    // join's intermediate.
    QTest::addColumn<QStringList>("workFiles");

    QTest::newRow("noise removal, video, at its second step")
        << Setup(NoiseVideo) << 1 << "Extracting audio" << ffmpeg_ << QStringList{};
    QTest::newRow("noise removal, audio, at the profile")
        << Setup(NoiseAudio) << 1 << "Generating profile" << sox_ << QStringList{};
    QTest::newRow("watermark") << Setup(Watermark) << 0 << "Generating video" << ffmpeg_
                               << QStringList{};
    QTest::newRow("join with the watermark step, at the join")
        << Setup(JoinWithWatermark) << 0 << "Joining videos" << ffmpeg_ << QStringList{};
  }

  void FailedStepStopsTheJob() {
    QFETCH(Setup, setup);
    QFETCH(int, failAt);
    QFETCH(QString, step);
    QFETCH(QString, program);
    QFETCH(QStringList, workFiles);

    qputenv("ZUN_FAKE_FAIL_AT", QByteArray::number(failAt));
    qputenv("ZUN_FAKE_EXIT", "42");
    qputenv("ZUN_FAKE_STDERR", "talk.mkv: Invalid data found when processing input\n");
    qputenv("ZUN_FAKE_TOUCH_LAST", "1");
    auto w = NewWindow();
    QVERIFY(w->chkDeletaTemporarios->isChecked());
    setup(*w, dir_, QString())->click();

    QCOMPARE(LoggedRuns(), failAt + 1);
    QCOMPARE(w->statusText(), step + ": failed.");
    QTest::qWait(20);  // a "Done!" or a pending clear would show by now
    QCOMPARE(w->statusText(), step + ": failed.");
    QCOMPARE(FilesIn(work_), workFiles);

    const auto& messages = zun::DialogSeam::Messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].icon, QMessageBox::Warning);
    const QString text = messages[0].text;
    QVERIFY2(text.contains(step), qPrintable(text));
    QVERIFY2(text.contains(program), qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\b42\\b"))), qPrintable(text));
    QVERIFY2(text.contains("talk.mkv: Invalid data found when processing input"), qPrintable(text));
    QVERIFY(StartButtonsEnabled(*w));
  }

  void StartErrorShowsDefaultDialog_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("sox");
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("runs");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("workFiles");

    QTest::newRow("sox missing, noise removal of a video")
        << Setup(NoiseVideo) << missing_ << QByteArray() << QByteArray() << 3
        << "Generating profile" << missing_ << 127 << QStringList{};
    QTest::newRow("ffmpeg killed by signal 9")
        << Setup(Watermark) << QString() << QByteArray("ZUN_FAKE_SIGNAL") << QByteArray("9") << 1
        << "Generating video" << ffmpeg_ << -9 << QStringList{};
    QTest::newRow("ffmpeg exits with 127")
        << Setup(Join) << QString() << QByteArray("ZUN_FAKE_EXIT") << QByteArray("127") << 1
        << "Joining videos" << ffmpeg_ << 127 << QStringList{};
  }

  void StartErrorShowsDefaultDialog() {
    QFETCH(Setup, setup);
    QFETCH(QString, sox);
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(int, runs);
    QFETCH(QString, step);
    QFETCH(QString, program);
    QFETCH(int, code);
    QFETCH(QStringList, workFiles);

    if (!variable.isEmpty()) qputenv(variable.constData(), value);
    qputenv("ZUN_FAKE_TOUCH_LAST", "1");
    auto w = NewWindow(sox);
    zun::DialogSeam::QueueButton(QMessageBox::Ok);
    setup(*w, dir_, QString())->click();

    QCOMPARE(LoggedRuns(), runs);
    QCOMPARE(w->statusText(), step + ": failed.");
    QCOMPARE(FilesIn(work_), workFiles);
    const auto& messages = zun::DialogSeam::Messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].icon, QMessageBox::Critical);
    QCOMPARE(messages[0].title, QStringLiteral("Zun Video Tools"));
    QCOMPARE(messages[0].text, QStringLiteral("Failed to execute \"%1\", error code: %2.\n\n"
                                              "Press OK to ignore and risk data corruption.\n"
                                              "Press Cancel to kill the program.")
                                   .arg(program)
                                   .arg(code));
    QVERIFY(StartButtonsEnabled(*w));
  }

  void RefusesToOverwriteAnInput_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("dest");  // in the media folder, next to the inputs

    QTest::newRow("noise removal, the source itself") << Setup(NoiseAudio) << "talk.wav";
    QTest::newRow("noise removal, the source spelt with ./") << Setup(NoiseAudio) << "./talk.wav";
    QTest::newRow("noise removal, the source spelt with ..")
        << Setup(NoiseAudio) << "../media/talk.wav";
    QTest::newRow("noise removal, a link to the source") << Setup(NoiseAudio) << "talk link.wav";
    QTest::newRow("watermark, the source") << Setup(Watermark) << "clip.avi";
    QTest::newRow("watermark, the image") << Setup(Watermark) << "logo.png";
    QTest::newRow("join, a listed video") << Setup(Join) << "part1.mp4";
    QTest::newRow("join, a listed video not there yet") << Setup(Join) << "./part2.mp4";
  }

  void RefusesToOverwriteAnInput() {
    QFETCH(Setup, setup);
    QFETCH(QString, dest);

    for (const char* name : {"talk.wav", "clip.avi", "logo.png", "part1.mp4"})
      QVERIFY(WriteFile(dir_ + name, QByteArray("original ") + name));
    QVERIFY(QFile::link(QStringLiteral("talk.wav"), dir_ + "talk link.wav"));
    const QStringList before = Contents(dir_);
    qputenv("ZUN_FAKE_TOUCH_LAST", "1");  // a run would overwrite the destination
    auto w = NewWindow();
    const QString status = w->statusText();
    setup(*w, dir_, dest)->click();

    QCOMPARE(LoggedRuns(), 0);
    QCOMPARE(Contents(dir_), before);
    QCOMPARE(FilesIn(work_), QStringList{});
    QCOMPARE(w->statusText(), status);
    const auto& messages = zun::DialogSeam::Messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].icon, QMessageBox::Warning);
    QVERIFY2(messages[0].text.contains(QFileInfo(dest).fileName()), qPrintable(messages[0].text));
    QVERIFY(StartButtonsEnabled(*w));
  }

  // The window answers while a tool runs, but no second job starts inside the first.
  void OneJobAtATime_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("runs");

    QTest::newRow("watermark running") << "btWatermarka" << 1;
    QTest::newRow("join running") << "Button22" << 1;
    QTest::newRow("noise removal running") << "Button3" << 3;
  }

  void OneJobAtATime() {
    QFETCH(QString, start);
    QFETCH(int, runs);

    qputenv("ZUN_FAKE_SLEEP_MS", "800");
    auto w = NewWindow();
    // Every page is ready, so any start button that worked would start a job.
    QList<QPushButton*> buttons{NoiseAudio(*w, dir_, QString()), Watermark(*w, dir_, QString()),
                                Join(*w, dir_, QString())};
    QPushButton* first = w->findChild<QPushButton*>(start);
    buttons.removeOne(first);

    int ticksWhileRunning = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ticksWhileRunning += w->jobRunning() ? 1 : 0; });
    ticker.start(20);
    QList<bool> enabledDuringRun;
    QTimer::singleShot(200, w.get(), [&] {
      for (QPushButton* button : {w->btWatermarka, w->Button22, w->Button3})
        enabledDuringRun << button->isEnabled();
      for (QPushButton* button : buttons) button->click();
    });
    first->click();
    ticker.stop();

    QCOMPARE(enabledDuringRun, (QList<bool>{false, false, false}));
    QCOMPARE(LoggedRuns(), runs);
    QVERIFY2(ticksWhileRunning > 5, qPrintable(QString::number(ticksWhileRunning)));
    QVERIFY(StartButtonsEnabled(*w));
    QVERIFY(zun::DialogSeam::Messages().isEmpty());
  }

  void WorkFilesAtTheEnd_data() {
    QTest::addColumn<bool>("deleteThem");
    QTest::addColumn<QStringList>("left");

    QStringList all = kNoiseWorkFiles;
    all.sort();
    QTest::newRow("box checked") << true << QStringList{};
    QTest::newRow("box cleared") << false << all;
  }

  void WorkFilesAtTheEnd() {
    QFETCH(bool, deleteThem);
    QFETCH(QStringList, left);

    // sox's cleaning run does not end with its output, so the fake cannot make that one; lay
    // all five down as the tools would. The first run of a window deletes nothing first.
    for (const QString& name : kNoiseWorkFiles) QVERIFY(WriteFile(work_ + name, "work"));
    qputenv("ZUN_FAKE_TOUCH_LAST", "1");
    auto w = NewWindow();
    w->chkDeletaTemporarios->setChecked(deleteThem);
    NoiseVideo(*w, dir_, QString())->click();

    QCOMPARE(LoggedRuns(), 6);
    QCOMPARE(FilesIn(work_), left);
    QVERIFY(QFile::exists(dir_ + "talk_ZunNR.mp4"));
  }

  void SecondRunDeletesTheFirstRunsWorkFilesFirst() {
    for (const QString& name : kNoiseWorkFiles) QVERIFY(WriteFile(work_ + name, "work"));
    qputenv("ZUN_FAKE_TOUCH_LAST", "1");
    auto w = NewWindow();
    w->chkDeletaTemporarios->setChecked(false);
    NoiseVideo(*w, dir_, QString())->click();
    QCOMPARE(FilesIn(work_).size(), 5);

    // The second run, of a sound, keeps only the two work files it makes itself.
    qunsetenv("ZUN_FAKE_TOUCH_LAST");
    NoiseAudio(*w, dir_, QString())->click();
    QCOMPARE(LoggedRuns(), 6 + 3);
    QCOMPARE(FilesIn(work_), (QStringList{"somRuido.wav", "somRuidoPerfil.prof"}));
  }

  // More videos than one command line can hold: said before anything runs, with how many fit.
  void JoinTooLongForOneCommandLine() {
    const long limit = sysconf(_SC_ARG_MAX);
    QVERIFY(limit > 0);
    const QString name = dir_ + QString(2000, QLatin1Char('v')) + "/part%1.mp4";
    const int count = static_cast<int>(limit / 2000) + 10;
    QStringList videos;
    for (int i = 0; i < count; ++i) videos << name.arg(i);
    auto w = NewWindow();
    w->joinVideosList->addItems(videos);
    zun::DialogSeam::QueueFiles({dir_ + "joined.mp4"});
    w->Button22->click();

    QCOMPARE(LoggedRuns(), 0);
    QCOMPARE(zun::DialogSeam::Messages().size(), 1);
    const QString text = zun::DialogSeam::Messages().first().text;
    QVERIFY2(text.contains(QStringLiteral("The list holds %1 videos").arg(count)), qPrintable(text));
    static const QRegularExpression fit(QStringLiteral("(\\d+) of them fit"));
    const auto match = fit.match(text);
    QVERIFY(match.hasMatch());
    QVERIFY(match.captured(1).toInt() > 0 && match.captured(1).toInt() < count);
  }
};

QTEST_MAIN(TestJobFailures)
#include "test_job_failures.moc"
