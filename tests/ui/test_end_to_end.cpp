// The three jobs with the real ffmpeg and sox on small media made for the test: the results are
// judged by what they hold (picture, length, sound levels), the sources stay untouched, the work
// files go or stay as asked, and a tool that fails is reported with its own words.
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "support/media.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/notify.h"
#include "ui/paths.h"

using zun::TfrmZunVDT;
using namespace zun::testmedia;

namespace {

// kShortSeconds differs from kSeconds, so a join's total length shows which parts went into it.
constexpr double kSeconds = 3.0;
constexpr double kShortSeconds = 2.0;
constexpr int kWidth = 160;
constexpr int kHeight = 120;
// Away from the watermark's edge and the frame's border, where chroma subsampling blurs.
const QRect kLeftHalf(4, 4, kWidth / 2 - 12, kHeight - 8);
// The frame's midline is at x 80. The left rectangle spans x 4 to 71 and the right one x 88 to
// 155, which leaves an 8-pixel gap on each side of the midline and a 4-pixel border at the edges.
const QRect kRightHalf(kWidth / 2 + 8, 4, kWidth / 2 - 12, kHeight - 8);

// The files a video noise removal leaves in the work directory when told to keep them; an audio
// run leaves only the last two.
const QStringList kVideoWorkFiles{"somtemp.wav", "somtemplimpo.wav", "somRuido.wav",
                                  "somRuidoPerfil.prof"};
const QStringList kAudioWorkFiles{"somRuido.wav", "somRuidoPerfil.prof"};

// The watermark is expected to turn the left half of the frame magenta: red and blue above 200,
// green below 60.
bool NearMagenta(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() > 200; }

bool CloseColors(const QColor& a, const QColor& b) {
  // A per-channel tolerance of 16 absorbs the colour drift caused by re-encoding.
  constexpr int kTolerance = 16;
  return qAbs(a.red() - b.red()) <= kTolerance && qAbs(a.green() - b.green()) <= kTolerance &&
         qAbs(a.blue() - b.blue()) <= kTolerance;
}

QString Describe(const QColor& c) {
  return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// The runs of ffmpeg and sox, leaving out the probes that look at the inputs.
std::size_t JobRuns(const TfrmZunVDT& window) {
  const zun::ToolPaths tools;
  std::size_t runs = 0;
  for (const auto& entry : window.toolLog().entries())
    if (entry.argv.front() == tools.ffmpeg || entry.argv.front() == tools.sox) ++runs;
  return runs;
}

// Looked up by object name; the result is nullptr if the window has no such label.
QLabel* ProgressText(const TfrmZunVDT& window) {
  return window.findChild<QLabel*>(QStringLiteral("progressText"));
}

}  // namespace

// The media are made once in root_ and shared by every test. windows_ numbers the work
// directories, and notices_ collects notification bodies.
class TestEndToEnd : public QObject {
  Q_OBJECT

  QTemporaryDir root_;
  QString clip_;       // MP4, AAC sound
  QString clipMkv_;    // Matroska, PCM sound
  QString shortClip_;  // MP4, shorter, so that a join's length tells its parts apart
  QString wav_;
  QString png_;
  int windows_ = 0;
  QStringList notices_;

  QString Path(const QString& name) const { return root_.filePath(name); }

  // Each window gets a work directory of its own, as the program makes one per run.
  std::unique_ptr<TfrmZunVDT> NewWindow(QString* work) {
    const QString name = QStringLiteral("work%1").arg(++windows_);
    if (!QDir(root_.path()).mkdir(name)) return nullptr;
    *work = Path(name) + QLatin1Char('/');
    return std::make_unique<TfrmZunVDT>(zun::StartupValues{zun::ToPath(*work), zun::ToolPaths{}});
  }

  // The job ended well: no message, no failure or cancel in the status line.
  static void VerifyFinished(const TfrmZunVDT& window) {
    // Every logged tool run must also have exited with 0, and at least one must have run.
    QVERIFY2(zun::DialogSeam::Messages().isEmpty(),
             qPrintable(zun::DialogSeam::Messages().value(0).text));
    QVERIFY2(!window.statusText().endsWith(QStringLiteral(": failed.")),
             qPrintable(window.statusText()));
    QVERIFY2(ProgressText(window)->text().startsWith(QStringLiteral("Finished in ")),
             qPrintable(ProgressText(window)->text()));
    QVERIFY(!window.toolLog().entries().empty());
    for (const auto& entry : window.toolLog().entries()) QCOMPARE(entry.result, 0);
  }

  // The left half must be magenta, while the right half must stay near the source frame at
  // sourceAt, which shows that the watermark covered only the left half.
  static void VerifyWatermarked(const QString& video, double at, const QString& source,
                                double sourceAt) {
    const auto frame = FrameAt(video, at);
    QVERIFY2(frame, qPrintable(LastError()));
    const auto original = FrameAt(source, sourceAt);
    QVERIFY2(original, qPrintable(LastError()));
    const QColor left = MeanColor(*frame, kLeftHalf);
    const QColor right = MeanColor(*frame, kRightHalf);
    const QColor originalRight = MeanColor(*original, kRightHalf);
    QVERIFY2(NearMagenta(left), qPrintable(Describe(left)));
    QVERIFY2(!NearMagenta(right), qPrintable(Describe(right)));
    QVERIFY2(CloseColors(right, originalRight),
             qPrintable(Describe(right) + " against " + Describe(originalRight)));
  }

  static void VerifyDuration(const QString& path, double expected) {
    const auto seconds = DurationSeconds(path);
    QVERIFY2(seconds, qPrintable(LastError()));
    // A tolerance of 0.2 s allows for container and encoder rounding.
    QVERIFY2(qAbs(*seconds - expected) <= 0.2,
             qPrintable(QStringLiteral("%1 s, expected %2 s").arg(*seconds).arg(expected)));
  }

 private slots:
  void initTestCase() {
    QVERIFY2(root_.isValid(), qPrintable(root_.errorString()));
    // The dialog seam is enabled before any window exists, so that tests can read Messages() and
    // queue file answers.
    zun::DialogSeam::Enable();
    // Only the body is kept; the title is ignored.
    zun::SetNotificationSink([this](const QString&, const QString& body) { notices_ << body; });
    clip_ = Path("clip.mp4");
    clipMkv_ = Path("clip.mkv");
    shortClip_ = Path("short.mp4");
    wav_ = Path("sound.wav");
    png_ = Path("mark.png");
    QVERIFY2(MakeNoisyClip(clip_, kSeconds, kWidth, kHeight), qPrintable(LastError()));
    QVERIFY2(MakeNoisyClip(clipMkv_, kSeconds, kWidth, kHeight), qPrintable(LastError()));
    QVERIFY2(MakeNoisyClip(shortClip_, kShortSeconds, kWidth, kHeight), qPrintable(LastError()));
    QVERIFY2(MakeNoisyWav(wav_, kSeconds), qPrintable(LastError()));
    QVERIFY2(MakeWatermarkPng(png_, kWidth, kHeight), qPrintable(LastError()));
  }

  void init() {
    // Cleared per test, so that counts such as one message or one notice refer to the current test
    // only.
    zun::DialogSeam::Reset();
    notices_.clear();
  }

  // The sink captures this, so it is removed before the test object goes away.
  void cleanupTestCase() { zun::SetNotificationSink({}); }

  void Watermark_data() {
    QTest::addColumn<bool>("forceX264");
    QTest::newRow("libx264 forced") << true;
    QTest::newRow("encoder left to ffmpeg") << false;
  }

  void Watermark() {
    QFETCH(bool, forceX264);
    const QByteArray sourceBytes = FileBytes(clip_);
    // The file name carries the row's flag, so the two rows do not write to the same file.
    const QString dest = Path(QStringLiteral("marked_%1.mp4").arg(forceX264));

    QString work;
    auto window = NewWindow(&work);
    QVERIFY(window);
    window->saveH264->setChecked(forceX264);
    window->watVideo->setText(clip_);
    window->watVideoSalvar->setText(dest);
    window->watWatermark->setText(png_);
    window->btWatermarka->click();

    VerifyFinished(*window);
    QCOMPARE(JobRuns(*window), std::size_t{1});
    QVERIFY(QFileInfo::exists(dest));
    VerifyDuration(dest, kSeconds);
    // 1.5 s is the middle of the 3-second clip.
    VerifyWatermarked(dest, 1.5, clip_, 1.5);
    // The source must be byte-for-byte unchanged.
    QVERIFY(FileBytes(clip_) == sourceBytes);
    QCOMPARE(notices_, QStringList{QStringLiteral("Watermark finished.")});
  }

  void Join_data() {
    QTest::addColumn<QStringList>("videos");
    QTest::addColumn<bool>("watermark");
    QTest::addColumn<double>("seconds");

    QTest::newRow("one clip") << QStringList{clip_} << false << kSeconds;
    // 3 + 2 + 3 = 8 seconds. The watermarked row reverses the order, so that its first and last
    // parts come from different containers.
    QTest::newRow("three clips") << QStringList{clip_, shortClip_, clipMkv_} << false
                                 << 2 * kSeconds + kShortSeconds;
    QTest::newRow("three clips, watermarked")
        << QStringList{clipMkv_, shortClip_, clip_} << true << 2 * kSeconds + kShortSeconds;
  }

  void Join() {
    QFETCH(QStringList, videos);
    QFETCH(bool, watermark);
    QFETCH(double, seconds);
    QList<QByteArray> sourceBytes;
    for (const QString& video : videos) sourceBytes << FileBytes(video);
    const QString dest = Path(QStringLiteral("joined_%1.mp4").arg(QTest::currentDataTag()));

    QString work;
    auto window = NewWindow(&work);
    QVERIFY(window);
    window->joinVideosList->addItems(videos);
    window->chkJoinWatermarka->setChecked(watermark);
    window->joinAddWatermark->setText(png_);
    // The save dialog that Button22 opens is answered with dest.
    zun::DialogSeam::QueueFiles({dest});
    window->Button22->click();

    VerifyFinished(*window);
    // A join is one run; a watermark adds a second.
    QCOMPARE(JobRuns(*window), std::size_t{watermark ? 2u : 1u});
    QVERIFY(QFileInfo::exists(dest));
    VerifyDuration(dest, seconds);
    if (watermark) {
      // The first part and the last both carry it.
      VerifyWatermarked(dest, 1.5, clipMkv_, 1.5);
      // At 8 − 1.5 = 6.5 s into the join, the frame should match clip_ at 3 − 1.5 = 1.5 s.
      VerifyWatermarked(dest, seconds - 1.5, clip_, kSeconds - 1.5);
    } else {
      const auto frame = FrameAt(dest, 1.5);
      QVERIFY2(frame, qPrintable(LastError()));
      QVERIFY(!NearMagenta(MeanColor(*frame, kLeftHalf)));
    }
    // The join cleans up its temporary file and leaves the work directory empty.
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("videoJoinadoTemp.mp4")));
    QCOMPARE(QDir(work).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
    for (int i = 0; i < videos.size(); ++i) QVERIFY(FileBytes(videos[i]) == sourceBytes[i]);
  }

  void NoiseRemoval_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("openDialog");  // picked with "Open file...", which sets the type
    QTest::addColumn<bool>("audio");
    QTest::addColumn<bool>("deleteWork");
    QTest::addColumn<QStringList>("workFiles");  // what the job leaves when told to keep them

    QTest::newRow("Matroska with PCM, work files deleted")
        << clipMkv_ << false << false << true << QStringList{"vidtemp.mkv"} + kVideoWorkFiles;
    QTest::newRow("MP4, work files kept")
        << clip_ << false << false << false << QStringList{"vidtemp.mp4"} + kVideoWorkFiles;
    QTest::newRow("WAV picked with Open file, work files deleted")
        << wav_ << true << true << true << kAudioWorkFiles;
    QTest::newRow("WAV with Audio selected, work files kept")
        << wav_ << false << true << false << kAudioWorkFiles;
  }

  void NoiseRemoval() {
    QFETCH(QString, source);
    QFETCH(bool, openDialog);
    QFETCH(bool, audio);
    QFETCH(bool, deleteWork);
    QFETCH(QStringList, workFiles);
    const QByteArray sourceBytes = FileBytes(source);

    QString work;
    auto window = NewWindow(&work);
    QVERIFY(window);
    QString dest;
    if (openDialog) {
      zun::DialogSeam::QueueFiles({source});
      // Picking a .wav through the dialog must select the audio mode and propose a destination
      // named after the source with "_ZunNR" added.
      window->Button1->click();
      QCOMPARE(window->noiseEhAudio->isChecked(), audio);
      dest = window->videoDest->text();
      QCOMPARE(QFileInfo(dest).fileName(), QStringLiteral("sound_ZunNR.wav"));
    } else {
      dest =
          Path(QStringLiteral("clean_%1.%2").arg(QTest::currentDataTag(), audio ? "wav" : "mp4"));
      window->videoSrc->setText(source);
      window->videoDest->setText(dest);
      (audio ? window->noiseEhAudio : window->noiseEhVideo)->setChecked(true);
    }
    // Any earlier output is removed, so the existence check below can only pass if this run wrote
    // the file.
    QFile::remove(dest);
    window->chkDeletaTemporarios->setChecked(deleteWork);
    window->Button3->click();

    VerifyFinished(*window);
    // Removing noise from audio takes 3 tool runs; from video it takes 6.
    QCOMPARE(JobRuns(*window), std::size_t{audio ? 3u : 6u});
    QVERIFY(QFileInfo::exists(dest));
    QVERIFY(FileBytes(source) == sourceBytes);

    // The noise-only lead goes; the tone after it keeps its level.
    const auto noiseBefore = RmsDb(source, 0.1, 0.7);
    const auto noiseAfter = RmsDb(dest, 0.1, 0.7);
    const auto toneBefore = RmsDb(source, 1.5, 1.0);
    const auto toneAfter = RmsDb(dest, 1.5, 1.0);
    QVERIFY2(noiseBefore && noiseAfter && toneBefore && toneAfter, qPrintable(LastError()));
    const QString levels = QStringLiteral("noise %1 -> %2 dB, tone %3 -> %4 dB")
                               .arg(*noiseBefore)
                               .arg(*noiseAfter)
                               .arg(*toneBefore)
                               .arg(*toneAfter);
    // The noise-only stretch must drop by more than 20 dB, while the tone stays within 1.5 dB of
    // its original level.
    QVERIFY2(*noiseAfter < *noiseBefore - 20, qPrintable(levels));
    QVERIFY2(qAbs(*toneAfter - *toneBefore) <= 1.5, qPrintable(levels));
    if (!audio) VerifyDuration(dest, kSeconds);

    const QStringList left = QDir(work).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    if (deleteWork) {
      QCOMPARE(left, QStringList{});
    } else {
      for (const QString& name : workFiles) QVERIFY2(left.contains(name), qPrintable(name));
      // The kept work files are exactly the listed ones, with nothing extra.
      QCOMPARE(left.size(), workFiles.size());
    }
    // The work directory goes with the window, but only when nothing is left in it.
    window.reset();
    QCOMPARE(QFileInfo::exists(work), !deleteWork);
  }

  void FailingToolIsReported() {
    // The input does not exist, so ffmpeg fails on its first and only step.
    const QString missing = Path(QStringLiteral("no such clip.mp4"));
    const QString dest = Path(QStringLiteral("never.mp4"));
    QString work;
    auto window = NewWindow(&work);
    QVERIFY(window);
    window->watVideo->setText(missing);
    window->watVideoSalvar->setText(dest);
    window->watWatermark->setText(png_);
    window->btWatermarka->click();

    QVERIFY2(window->statusText().endsWith(QStringLiteral(": failed.")),
             qPrintable(window->statusText()));
    QVERIFY(!window->statusText().contains(QStringLiteral("Done!")));
    QVERIFY2(ProgressText(*window)->text().startsWith(QStringLiteral("Failed at step 1 of 1")),
             qPrintable(ProgressText(*window)->text()));
    QCOMPARE(JobRuns(*window), std::size_t{1});
    // The last log entry is the failed run, whose exit status the message must quote.
    const int status = window->toolLog().entries().back().result;
    QVERIFY(status > 0);

    const auto& messages = zun::DialogSeam::Messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.front().icon, QMessageBox::Warning);
    const QString& text = messages.front().text;
    QVERIFY2(text.contains(QStringLiteral("exit status %1").arg(status)), qPrintable(text));
    // ffmpeg's own last line names the file and the reason.
    QVERIFY2(text.contains(missing + QStringLiteral(": No such file or directory")),
             qPrintable(text));
    QVERIFY(!QFileInfo::exists(dest));
    QCOMPARE(notices_.size(), 1);
    QVERIFY2(notices_.front().startsWith(QStringLiteral("Watermark failed")),
             qPrintable(notices_.front()));
    // The window stays usable: the start buttons are back.
    QVERIFY(window->btWatermarka->isEnabled());
  }

  void WorkDirectoryGoesAfterAllJobs() {
    QString work;
    auto window = NewWindow(&work);
    QVERIFY(window);
    // The work files are deleted, so the directory is empty by the end and the window's
    // destruction can remove it.
    window->chkDeletaTemporarios->setChecked(true);

    window->joinVideosList->addItems({clip_, shortClip_});
    window->chkJoinWatermarka->setChecked(true);
    window->joinAddWatermark->setText(png_);
    zun::DialogSeam::QueueFiles({Path(QStringLiteral("all_joined.mp4"))});
    window->Button22->click();

    window->videoSrc->setText(clipMkv_);
    window->videoDest->setText(Path(QStringLiteral("all_clean.mp4")));
    window->noiseEhVideo->setChecked(true);
    window->Button3->click();

    window->watVideo->setText(clip_);
    window->watVideoSalvar->setText(Path(QStringLiteral("all_marked.mp4")));
    window->watWatermark->setText(png_);
    window->btWatermarka->click();

    VerifyFinished(*window);
    // 2 runs for the watermarked join, 6 for the video noise removal and 1 for the watermark,
    // making 9.
    QCOMPARE(JobRuns(*window), std::size_t{2 + 6 + 1});
    QVERIFY(QFileInfo::exists(work));
    window.reset();
    // The work directory outlived all three jobs and went only with the window.
    QVERIFY(!QFileInfo::exists(work));
  }
};

QTEST_MAIN(TestEndToEnd)
#include "test_end_to_end.moc"
