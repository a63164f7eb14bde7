// The frame extraction, the size reduction and the screen recording through the window with
// the real ffmpeg: what they write (how many pictures, how big, how long), and that a cancel
// or a failure leaves nothing behind. The recording runs on an X server of its own (Xvfb).
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "support/media.h"
#include "support/when.h"
#include "ui/dialogs.h"
#include "ui/frames_page.h"
#include "ui/main_window.h"
#include "ui/notify.h"
#include "ui/paths.h"
#include "ui/progress_panel.h"
#include "ui/record_page.h"
#include "ui/reduce_page.h"

using zun::TfrmZunVDT;
using namespace zun::testmedia;

namespace {

// The Xvfb screen size. RecordScreen expects the recording at exactly this size.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// Everything in a folder, hidden entries too.
QStringList Entries(const QString& folder) {
  // Sorting by name puts the zero-padded picture names in number order, with notes.txt after them.
  return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden, QDir::Name);
}

// The progress panel's label is found by objectName; VerifyFinished expects it to start with
// "Finished in ".
QString ProgressText(const TfrmZunVDT& window) {
  return window.findChild<QLabel*>(QStringLiteral("progressText"))->text();
}

// Builds a 320x240, 25 fps H.264 clip from lavfi test sources, with a 440 Hz AAC sine track when
// audio is set. -t caps both streams at the duration. Returns false when RunFfmpeg yields no
// value, with the reason in LastError().
bool MakeClip25(const QString& path, double seconds, bool audio) {
  QStringList args{"-f", "lavfi", "-i",
                   QStringLiteral("testsrc2=size=320x240:rate=25:duration=%1").arg(seconds)};
  if (audio)
    args += QStringList{"-f", "lavfi", "-i", QStringLiteral("sine=f=440:d=%1").arg(seconds)};
  args += QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
  if (audio) args += QStringList{"-c:a", "aac", "-b:a", "128k"};
  return RunFfmpeg(args + QStringList{"-t", QString::number(seconds), path}).has_value();
}

// An X server of the test's own, at a known size, on a display nobody uses.
class XServer {
 public:
  // Asks Xvfb to terminate and waits up to 5 s before killing it. The last wait reaps the process
  // either way.
  ~XServer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished();
  }

  bool Start(int width, int height, QString* why) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
      *why = QStringLiteral("Xvfb is not installed");
      return false;
    }
    // Display numbers start at 150 plus the process id modulo 100; pid 4321, for example, starts
    // at :171. Up to 20 consecutive numbers are tried, skipping any that has a lock file.
    for (int n = 150 + getpid() % 100, tries = 0; tries < 20; ++n, ++tries) {
      if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
      process_.start(xvfb, {QStringLiteral(":%1").arg(n), "-screen", "0",
                            QStringLiteral("%1x%2x24").arg(width).arg(height), "-nolisten", "tcp"});
      const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
      QElapsedTimer waited;
      waited.start();
      // Xvfb counts as ready once its Unix socket exists. The loop also stops if the process
      // exits, or after 15 s.
      while (waited.elapsed() < 15000 && process_.state() != QProcess::NotRunning &&
             !QFileInfo::exists(socket))
        QTest::qWait(50);
      if (process_.state() != QProcess::NotRunning && QFileInfo::exists(socket)) {
        display_ = QStringLiteral(":%1").arg(n);
        return true;
      }
      // This number did not come up, so the process is killed and reaped before the next number is
      // tried.
      process_.kill();
      process_.waitForFinished();
    }
    *why = QStringLiteral("Xvfb did not start");
    return false;
  }

  const QString& display() const { return display_; }

 private:
  QProcess process_;
  QString display_;
};

}  // namespace

class TestToolPagesEndToEnd : public QObject {
  Q_OBJECT

  QTemporaryDir root_;
  QString clip10_;  // 10 s, 25 fps, with sound
  QString clip3_;   // 3 s, 25 fps
  QString clip20_;  // 20 s, 25 fps: long enough to be cancelled while it runs
  QString work_;
  // Counts windows so that each one gets its own folder: work1/, work2/ and so on. work_ names the
  // latest, which tests check is left empty after a job.
  int windows_ = 0;

  QString Path(const QString& name) const { return root_.filePath(name); }

  std::unique_ptr<TfrmZunVDT> NewWindow() {
    work_ = Path(QStringLiteral("work%1/").arg(++windows_));
    QDir().mkpath(work_);
    return std::make_unique<TfrmZunVDT>(zun::StartupValues{zun::ToPath(work_), zun::ToolPaths{}});
  }

  // A failing QVERIFY here returns only from this helper, not from the calling test. It requires
  // no message box, a "Finished in" progress text, and result 0 for every logged run.
  static void VerifyFinished(const TfrmZunVDT& window) {
    QVERIFY2(zun::DialogSeam::Messages().isEmpty(),
             qPrintable(zun::DialogSeam::Messages().value(0).text));
    QVERIFY2(ProgressText(window).startsWith(QStringLiteral("Finished in ")),
             qPrintable(ProgressText(window)));
    for (const auto& entry : window.toolLog().entries()) QCOMPARE(entry.result, 0);
  }

 private slots:
  void initTestCase() {
    QVERIFY(root_.isValid());
    zun::DialogSeam::Enable();
    zun::SetNotificationSink([](const QString&, const QString&) {});
    clip10_ = Path(QStringLiteral("clip10.mp4"));
    clip3_ = Path(QStringLiteral("clip3.mp4"));
    clip20_ = Path(QStringLiteral("clip20.mp4"));
    QVERIFY2(MakeClip25(clip10_, 10, true), qPrintable(LastError()));
    QVERIFY2(MakeClip25(clip3_, 3, false), qPrintable(LastError()));
    QVERIFY2(MakeClip25(clip20_, 20, false), qPrintable(LastError()));
  }

  void init() { zun::DialogSeam::Reset(); }

  void ExtractFrames_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<double>("every");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("pictures");
    // 10 s at one picture a second gives 10 pictures; every frame of 3 s at 25 fps gives 3 × 25 =
    // 75.
    QTest::newRow("one a second of 10 s") << clip10_ << 1.0 << "png" << 10;
    QTest::newRow("every frame of 3 s at 25 fps") << clip3_ << 0.0 << "jpg" << 75;
  }

  void ExtractFrames() {
    QFETCH(QString, source);
    QFETCH(double, every);
    QFETCH(QString, format);
    QFETCH(int, pictures);
    auto window = NewWindow();
    zun::FramesPage* page = window->framesPage;
    zun::DialogSeam::QueueFiles({source});
    page->btFramesOpen->click();
    // The folder that Open proposes must not exist before the job runs.
    const QString folder = page->framesDestDir->text();
    QVERIFY(!QFileInfo::exists(folder));
    page->framesEvery->setValue(every);
    page->framesFormat->setCurrentText(format);
    page->btExtractFrames->click();

    VerifyFinished(*window);
    const QString name = QFileInfo(source).completeBaseName();
    QStringList expected;
    // Each name is the source's base name, an underscore, a six-digit number from 000001, and the
    // format. The last of 75 is clip3_000075.jpg.
    for (int i = 1; i <= pictures; ++i)
      expected << QStringLiteral("%1_%2.%3").arg(name).arg(i, 6, 10, QLatin1Char('0')).arg(format);
    QCOMPARE(Entries(folder), expected);
    for (const QString& picture : {expected.first(), expected.last()}) {
      const QImage image(folder + QLatin1Char('/') + picture);
      QCOMPARE(image.size(), QSize(320, 240));
    }
    // The job leaves nothing behind in its work folder.
    QCOMPARE(Entries(work_), QStringList{});
  }

  // Yes to the question: the old set goes, but only once the new one is all there.
  void ExtractFramesReplaces() {
    auto window = NewWindow();
    zun::FramesPage* page = window->framesPage;
    const QString folder = Path(QStringLiteral("replaced"));
    QDir().mkpath(folder);
    // Twenty old files, numbered 000001 to 000020, plus an unrelated notes.txt.
    for (int i = 1; i <= 20; ++i) {
      QFile old(folder + QStringLiteral("/clip10_%1.png").arg(i, 6, 10, QLatin1Char('0')));
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old");
    }
    QFile other(folder + QStringLiteral("/notes.txt"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    page->framesSrc->setText(clip10_);
    page->framesDestDir->setText(folder);
    page->framesEvery->setValue(1);
    zun::DialogSeam::QueueButton(QMessageBox::Yes);
    page->btExtractFrames->click();

    QCOMPARE(zun::DialogSeam::Messages().size(), 1);
    // The question states how many pictures would be replaced.
    QVERIFY(zun::DialogSeam::Messages().front().text.contains(QStringLiteral("20 pictures")));
    const QStringList left = Entries(folder);
    // 10 new pictures plus notes.txt make 11 entries, so the old 000011 to 000020 are gone and the
    // unrelated file stays.
    QCOMPARE(left.size(), 11);
    QCOMPARE(left.last(), QStringLiteral("notes.txt"));
    // clip10_000010.png now decodes as an image, so it is a new picture and not the three-byte old
    // file.
    QVERIFY(!QImage(folder + QStringLiteral("/clip10_000010.png")).isNull());
  }

  void ExtractFramesCancelled() {
    auto window = NewWindow();
    zun::FramesPage* page = window->framesPage;
    const QString folder = Path(QStringLiteral("cancelled"));
    page->framesSrc->setText(clip20_);
    page->framesDestDir->setText(folder);
    page->framesEvery->setValue(0);
    // Cancelled once pictures are being written.
    When(
        window.get(),
        [&] {
          // The condition: some entry of the destination folder is itself a folder with contents.
          for (const QString& entry : Entries(folder))
            if (!Entries(folder + QLatin1Char('/') + entry).isEmpty()) return true;
          return false;
        },
        [&] { window->progressPanel()->cancelButton()->click(); });
    page->btExtractFrames->click();

    QVERIFY2(window->statusText().endsWith(QStringLiteral(": cancelled.")),
             qPrintable(window->statusText()));
    QVERIFY(window->toolLog().entries().back().cancelled);
    // After the cancel, no folder is left at the destination.
    QVERIFY(!QFileInfo::exists(folder));
  }

  void ExtractFramesFails() {
    auto window = NewWindow();
    zun::FramesPage* page = window->framesPage;
    const QString notVideo = Path(QStringLiteral("notes.mp4"));
    // The file has a video extension but is not media, so the run fails with a warning and leaves
    // no folder.
    QVERIFY(MakeNotMedia(notVideo));
    const QString folder = Path(QStringLiteral("failed"));
    page->framesSrc->setText(notVideo);
    page->framesDestDir->setText(folder);
    page->btExtractFrames->click();

    QCOMPARE(zun::DialogSeam::Messages().size(), 1);
    QCOMPARE(zun::DialogSeam::Messages().front().icon, QMessageBox::Warning);
    // A positive result marks a failed run, as opposed to the 0 of success.
    QVERIFY(window->toolLog().entries().back().result > 0);
    QVERIFY(!QFileInfo::exists(folder));
  }

  void Reduce_data() {
    QTest::addColumn<bool>("resize");
    QTest::addColumn<double>("lowestMB");
    // lowestMB is the least accepted size: 0.18 MB at full size, and 0 at 160x120, where anything
    // up to the ceiling passes.
    QTest::newRow("10 s to 0.3 MB") << false << 0.18;
    // A smaller picture is easier to fit; it must still keep to the target.
    QTest::newRow("10 s to 0.3 MB at 160x120") << true << 0.0;
  }

  void Reduce() {
    QFETCH(bool, resize);
    QFETCH(double, lowestMB);
    auto window = NewWindow();
    zun::ReducePage* page = window->reducePage;
    zun::DialogSeam::QueueFiles({clip10_});
    page->btReduceOpen->click();
    const QString dest = Path(QStringLiteral("small_%1.mp4").arg(resize));
    page->reduceDest->setText(dest);
    page->reduceTargetMB->setValue(0.3);
    window->chkResize->setChecked(resize);
    // The resolution and preset are set in both rows; chkResize decides whether the resolution
    // applies.
    window->txtResolution->setCurrentText(QStringLiteral("160x120"));
    window->txtPreset->setCurrentText(QStringLiteral("veryfast"));
    page->btReduce->click();

    VerifyFinished(*window);
    const qint64 size = QFileInfo(dest).size();
    qInfo("reduced to %lld bytes", size);
    // The target is 0.3 MB, which is 300000 bytes. Sizes up to 315000, 5 % over the target, are
    // accepted.
    QVERIFY2(size >= lowestMB * 1e6 && size <= 315000, qPrintable(QString::number(size)));
    const auto seconds = DurationSeconds(dest);
    QVERIFY2(seconds, qPrintable(LastError()));
    QVERIFY2(qAbs(*seconds - 10.0) <= 0.3, qPrintable(QString::number(*seconds)));
    // Both the video and the sound stream are kept, in that order.
    QCOMPARE(StreamTypes(dest), (QStringList{"video", "audio"}));
    QCOMPARE(VideoSize(dest), resize ? QSize(160, 120) : QSize(320, 240));
    QCOMPARE(Entries(work_), QStringList{});
    // The probe, then the two passes.
    QCOMPARE(window->toolLog().entries().size(), std::size_t{3});
  }

  void ReduceCancelled() {
    auto window = NewWindow();
    zun::ReducePage* page = window->reducePage;
    const QString dest = Path(QStringLiteral("small_cancelled.mp4"));
    page->reduceSrc->setText(clip20_);
    page->reduceDest->setText(dest);
    page->reduceTargetMB->setValue(0.3);
    window->txtPreset->setCurrentText(QStringLiteral("veryslow"));
    // The veryslow preset keeps the 20 s job running long enough for the cancel to land while the
    // panel is at step 2. Afterwards neither the destination nor any work file is left.
    When(
        window.get(), [&] { return window->progressPanel()->stepIndex() == 2; },
        [&] { window->progressPanel()->cancelButton()->click(); });
    page->btReduce->click();

    QVERIFY2(window->statusText().endsWith(QStringLiteral(": cancelled.")),
             qPrintable(window->statusText()));
    QVERIFY(!QFileInfo::exists(dest));
    QCOMPARE(Entries(work_), QStringList{});
  }

  // A dropped name that is not UTF-8 reaches ffmpeg as the very bytes of the file, and the
  // names made from it keep them.
  void DroppedBytesReachTheTool_data() {
    QTest::addColumn<bool>("frames");
    QTest::newRow("frames") << true;
    QTest::newRow("reduce") << false;
  }

  void DroppedBytesReachTheTool() {
    QFETCH(bool, frames);
    const std::string dir = zun::ToPath(Path(QStringLiteral("bytes%1/").arg(frames)));
    QVERIFY(QDir().mkpath(zun::FromPath(dir)));
    // \377 is the byte 0xFF, which is never valid UTF-8.
    const std::string source = dir + "bad\377.mp4";
    const std::string decoy = dir + "bad\xEF\xBF\xBD.mp4";  // the name through text
    // EF BF BD is U+FFFD in UTF-8, a valid name that QFile can write. rename() then moves the copy
    // to the raw-byte name.
    QVERIFY(QFile::copy(frames ? clip3_ : clip10_, zun::FromPath(decoy)));
    QCOMPARE(::rename(decoy.c_str(), source.c_str()), 0);
    auto window = NewWindow();
    QLineEdit* field = frames ? window->framesPage->framesSrc : window->reducePage->reduceSrc;

    QMimeData data;
    // The URL is percent-encoded from the raw bytes, keeping the slashes, so 0xFF travels as %FF.
    data.setUrls({QUrl::fromEncoded(QByteArray("file://") +
                                    QByteArray::fromStdString(source).toPercentEncoding("/"))});
    const QPoint at(field->width() / 2, field->height() / 2);
    // A drag-enter comes before the drop, as in a real drag. isAccepted() on the drop shows the
    // field took it.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
    QVERIFY(drop.isAccepted());
    std::string made;  // the folder or file named after the source
    if (frames) {
      window->framesPage->framesEvery->setValue(1);
      window->framesPage->btExtractFrames->click();
      // The third picture of the 3 s clip at one a second. Both the folder name and the file name
      // keep the 0xFF byte.
      made = dir + "bad\377_frames/bad\377_000003.png";
    } else {
      window->reducePage->reduceTargetMB->setValue(0.3);
      window->txtPreset->setCurrentText(QStringLiteral("veryfast"));
      window->reducePage->btReduce->click();
      made = dir + "bad\377_small.mp4";
    }

    VerifyFinished(*window);
    bool exact = false;
    // Passes if any logged run received the source path as one argument, byte for byte.
    for (const auto& entry : window->toolLog().entries())
      exact |= std::find(entry.argv.begin(), entry.argv.end(), source) != entry.argv.end();
    QVERIFY(exact);
    struct stat st;
    // stat() is given the raw bytes, so the check does not depend on any text conversion of the
    // name.
    QVERIFY2(::stat(made.c_str(), &st) == 0, made.c_str());
  }

  // QTemporaryDir removes by text names, which would miss the names above.
  void cleanupTestCase() {
    std::error_code ignored;
    // std::filesystem removes by raw bytes, and errors are ignored. QTemporaryDir's own removal
    // comes after this.
    std::filesystem::remove_all(zun::ToPath(root_.path()), ignored);
  }

  // About 3.5 s of the whole screen, at the screen's size.
  void RecordScreen() {
    const auto devices = RunProgram(kFfmpeg, {"-hide_banner", "-devices"});
    // The test is skipped when ffmpeg's -devices list lacks x11grab, or when no Xvfb can be
    // started.
    if (!devices || !devices->out.contains("x11grab"))
      QSKIP("this ffmpeg cannot grab an X screen (no x11grab)");
    XServer server;
    QString why;
    if (!server.Start(kScreenWidth, kScreenHeight, &why))
      QSKIP(qPrintable(QStringLiteral("no X display to record: %1").arg(why)));
    // The previous DISPLAY is kept so it can be restored after the click; a null value means it
    // was unset and is unset again.
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", server.display().toUtf8());

    auto window = NewWindow();
    zun::RecordPage* page = window->recordPage;
    const QString dest = Path(QStringLiteral("screen.mp4"));
    page->recordDest->setText(dest);
    page->recordAudio->setChecked(false);
    constexpr double kSeconds = 3.5;
    // Measured as a user would, on the page's stopwatch.
    QElapsedTimer clock;
    // The watches are nested: once the page reports capturing, the clock starts, and a second
    // watch presses Stop when 3.5 s have passed.
    When(
        window.get(), [&] { return page->capturing(); },
        [&] {
          clock.start();
          When(
              window.get(), [&] { return clock.elapsed() >= kSeconds * 1000; },
              [&] { page->btRecordStop->click(); });
        });
    page->btRecordStart->click();
    if (display.isNull())
      qunsetenv("DISPLAY");
    else
      qputenv("DISPLAY", display);

    VerifyFinished(*window);
    const auto seconds = DurationSeconds(dest);
    QVERIFY2(seconds, qPrintable(LastError()));
    qInfo("recorded %.3f s", *seconds);
    // The recorded duration must be within 0.5 s of the 3.5 s measured on the clock.
    QVERIFY2(qAbs(*seconds - kSeconds) <= 0.5, qPrintable(QString::number(*seconds)));
    QCOMPARE(VideoSize(dest), QSize(kScreenWidth, kScreenHeight));
    // Audio was left unchecked, so the file holds only a video stream, and no hidden ".screen"
    // partial file remains.
    QCOMPARE(StreamTypes(dest), QStringList{"video"});
    QCOMPARE(QDir(root_.path()).entryList({QStringLiteral(".screen*")}, QDir::Hidden | QDir::Files),
             QStringList{});
  }
};

QTEST_MAIN(TestToolPagesEndToEnd)
#include "test_tool_pages_end_to_end.moc"
