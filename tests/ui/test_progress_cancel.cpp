// Progress and cancelling on real ffmpeg and sox runs: the indicator moves forward and names the
// step, and a job stopped in the middle of a tool run leaves no tool behind, removes only what it
// made itself and leaves the window ready for the next job.
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "support/media.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/notify.h"
#include "ui/paths.h"

using zun::TfrmZunVDT;
using namespace zun::testmedia;

namespace {

// Long enough at preset veryslow for a cancel to land while ffmpeg works on it.
constexpr double kLongSeconds = 30.0;
// Long enough for sox to be caught cleaning it.
constexpr double kLongSoundSeconds = 240.0;
// The one frame size shared by the long and short clips and the watermark image, so the image
// always matches the clip it is laid over.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Processes of ours that have not been reaped, zombies included.
QList<qint64> ChildProcesses() {
  // Scans /proc for entries whose parent is this process. Entries with no readable stat, such as
  // processes that exited meanwhile or non-process folders, are skipped.
  QList<qint64> children;
  const QString self = QString::number(::getpid());
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const QByteArray line = stat.readAll();
    // Starts after the last ")", so a name holding ") " cannot shift the fields. For "12 (a) b) Z
    // 34 ...", the text becomes "Z 34 ...", fields[0] is the state and fields[1] is the parent pid
    // "34".
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1 && fields[1] == self.toLatin1()) children << pid.toLongLong();
  }
  return children;
}

// Watches a window through a job at every turn of the event loop: the progress texts it shows
// while the job runs, every value its bar takes, and, once `when` holds, does `action` once.
class JobWatcher {
 public:
  // The watcher is built before the job is clicked. Its 1 ms timer fires during the job, which
  // shows that the job keeps the event loop turning, since click() returns only after the job has
  // finished.
  explicit JobWatcher(TfrmZunVDT& window) : window_(window) {
    label_ = window.findChild<QLabel*>(QStringLiteral("progressText"));
    bar_ = window.findChild<QProgressBar*>(QStringLiteral("progressBar"));
    // timer_ is the context object, so the connection ends when the watcher is destroyed. Every
    // value is recorded, including ones that repeat.
    QObject::connect(bar_, &QProgressBar::valueChanged, &timer_, [this](int v) { values_ << v; });
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start();
  }

  // Set before the job starts. The condition is tested at each poll while a job runs, and the
  // action runs at most once.
  void ActWhen(std::function<bool()> when, std::function<void()> action) {
    when_ = std::move(when);
    action_ = std::move(action);
  }

  bool acted() const { return acted_; }
  // Whether the bar ever showed the style's own busy animation (range 0..0).
  bool styleBusy() const { return styleBusy_; }
  const QStringList& texts() const { return texts_; }
  const QList<int>& values() const { return values_; }
  QLabel* label() const { return label_; }
  QProgressBar* bar() const { return bar_; }

 private:
  void Look() {
    // Polls outside a job are ignored, so the texts start with the job's first label and the
    // condition cannot fire before it.
    if (!window_.jobRunning()) return;
    // A maximum of 0 means the bar is in the busy mode that QProgressBar draws itself. Once seen,
    // it stays recorded.
    styleBusy_ = styleBusy_ || bar_->maximum() == 0;
    const QString text = label_->text();
    // Consecutive repeats are dropped, so texts() lists each distinct label in the order shown.
    if (texts_.isEmpty() || texts_.last() != text) texts_ << text;
    if (!acted_ && when_ && when_()) {
      acted_ = true;
      action_();
    }
  }

  TfrmZunVDT& window_;
  QLabel* label_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QTimer timer_;
  QStringList texts_;
  QList<int> values_;
  std::function<bool()> when_;
  std::function<void()> action_;
  bool acted_ = false;
  bool styleBusy_ = false;
};

// The job's percentage in a text such as "Step 2 of 6: 35%, about 0:40 left".
int PercentIn(const QString& text) {
  const int colon = text.indexOf(QStringLiteral(": "));
  const int percent = text.indexOf(QLatin1Char('%'));
  if (colon < 0 || percent < colon) return -1;
  return text.mid(colon + 2, percent - colon - 2).toInt();
}

// How the user stops a job.
enum class Stop { Request, CancelButton, EscapeKey, CloseWindow };

}  // namespace

// Lets QFETCH and the data columns carry Stop values.
Q_DECLARE_METATYPE(Stop)

class TestProgressCancel : public QObject {
  Q_OBJECT

  QTemporaryDir root_;
  QString longClip_;
  QString shortClip_;
  QString smallClip_;  // the small size, for the noise removal of a video
  QString longSound_;
  QString png_;
  // Counts the windows made so far, so each window gets its own "workN" folder and the sox test
  // can expect an empty one.
  int windows_ = 0;

  QString Path(const QString& name) const { return root_.filePath(name); }

  // Fails with nullptr when the folder already exists. The default ToolPaths means the real ffmpeg
  // and sox are run.
  std::unique_ptr<TfrmZunVDT> NewWindow(QString* work) {
    const QString name = QStringLiteral("work%1").arg(++windows_);
    if (!QDir(root_.path()).mkdir(name)) return nullptr;
    *work = Path(name) + QLatin1Char('/');
    return std::make_unique<TfrmZunVDT>(zun::StartupValues{zun::ToPath(*work), zun::ToolPaths{}});
  }

  static void FillWatermark(TfrmZunVDT& window, const QString& source, const QString& image,
                            const QString& dest, const QString& preset) {
    window.txtPreset->setCurrentText(preset);
    window.watVideo->setText(source);
    window.watWatermark->setText(image);
    window.watVideoSalvar->setText(dest);
  }

  // Searches newest first and matches argv[0] against the tool path. It returns nullptr when that
  // tool never ran.
  static const zun::ToolLog::Entry* LastRunOf(const TfrmZunVDT& window, const std::string& tool) {
    const auto& entries = window.toolLog().entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
      if (it->argv.front() == tool) return &*it;
    return nullptr;
  }

 private slots:
  void initTestCase() {
    QVERIFY2(root_.isValid(), qPrintable(root_.errorString()));
    zun::DialogSeam::Enable();
    // Drops all notifications, so finished or cancelled jobs show nothing outside the window
    // during the run.
    zun::SetNotificationSink([](const QString&, const QString&) {});
    longClip_ = Path("long.mp4");
    shortClip_ = Path("short.mp4");
    smallClip_ = Path("small.mkv");
    longSound_ = Path("long.wav");
    png_ = Path("mark.png");
    // The media is generated once and shared by every test; if any of it cannot be made, the whole
    // case stops here.
    QVERIFY2(MakeNoisyClip(longClip_, kLongSeconds, kWidth, kHeight), qPrintable(LastError()));
    QVERIFY2(MakeNoisyClip(shortClip_, 3, kWidth, kHeight), qPrintable(LastError()));
    QVERIFY2(MakeNoisyClip(smallClip_, 3, 160, 120), qPrintable(LastError()));
    QVERIFY2(MakeNoisyWav(longSound_, kLongSoundSeconds), qPrintable(LastError()));
    QVERIFY2(MakeWatermarkPng(png_, kWidth, kHeight), qPrintable(LastError()));
  }

  void init() { zun::DialogSeam::Reset(); }

  // Puts back the default sink once the case is over.
  void cleanupTestCase() { zun::SetNotificationSink({}); }

  void WatermarkProgressMovesForward() {
    QString work;
    auto window = NewWindow(&work);
    QVERIFY(window);
    const QString dest = Path("progress.mp4");
    FillWatermark(*window, longClip_, png_, dest, QStringLiteral("veryslow"));
    JobWatcher watcher(*window);
    // The job is over when click() returns, so the result file and the recorded values can be
    // checked straight away.
    window->btWatermarka->click();

    QVERIFY(QFileInfo::exists(dest));
    const QList<int>& values = watcher.values();
    QVERIFY(!values.isEmpty());
    // The bar never moves backward during the run.
    for (int i = 1; i < values.size(); ++i)
      QVERIFY2(values[i - 1] <= values[i],
               qPrintable(QStringLiteral("%1 then %2").arg(values[i - 1]).arg(values[i])));
    // The bar runs from 0 to 1000 and ends full on success.
    QCOMPARE(values.last(), 1000);
    QCOMPARE(watcher.bar()->maximum(), 1000);
    // ffmpeg reports its position twice a second, and the run lasts longer than that.
    QVERIFY2(std::any_of(values.begin(), values.end(), [](int v) { return v > 0 && v < 1000; }),
             qPrintable(QStringLiteral("%1 values").arg(values.size())));

    const QStringList& texts = watcher.texts();
    QVERIFY(!texts.isEmpty());
    // Every label except an empty one and a final "Finished in" names the watermark's single step.
    for (qsizetype i = 0; i < texts.size(); ++i) {
      if (i + 1 == texts.size() && texts[i].startsWith(QStringLiteral("Finished in "))) break;
      if (texts[i].isEmpty()) continue;  // while the source's length is looked up
      QVERIFY2(texts[i].startsWith(QStringLiteral("Step 1 of 1")), qPrintable(texts[i]));
    }
    QVERIFY(!watcher.texts().filter(QStringLiteral("%")).isEmpty());
    QVERIFY2(watcher.label()->text().startsWith(QStringLiteral("Finished in ")),
             qPrintable(watcher.label()->text()));
  }

  // A video noise removal has six steps. For each one, the first label that names it must come
  // after the first label of the previous step.
  void NoiseRemovalNamesEachStep() {
    QString work;
    auto window = NewWindow(&work);
    QVERIFY(window);
    window->videoSrc->setText(smallClip_);
    window->videoDest->setText(Path("small_clean.mp4"));
    window->noiseEhVideo->setChecked(true);
    JobWatcher watcher(*window);
    window->Button3->click();

    QVERIFY2(zun::DialogSeam::Messages().isEmpty(),
             qPrintable(zun::DialogSeam::Messages().value(0).text));
    int previous = -1;
    for (int step = 1; step <= 6; ++step) {
      const QString prefix = QStringLiteral("Step %1 of 6").arg(step);
      const auto seen = std::find_if(watcher.texts().begin(), watcher.texts().end(),
                                     [&](const QString& t) { return t.startsWith(prefix); });
      QVERIFY2(seen != watcher.texts().end(), qPrintable(watcher.texts().join(" | ")));
      // The index of that step's first label, which must be higher than the previous step's.
      const int at = static_cast<int>(seen - watcher.texts().begin());
      QVERIFY2(at > previous, qPrintable(watcher.texts().join(" | ")));
      previous = at;
    }
    QVERIFY2(watcher.label()->text().startsWith(QStringLiteral("Finished in ")),
             qPrintable(watcher.label()->text()));
    // One bar for the whole job: it never starts again at a step.
    const QList<int>& values = watcher.values();
    for (int i = 1; i < values.size(); ++i)
      QVERIFY2(values[i - 1] <= values[i], qPrintable(QStringLiteral("%1 then %2").arg(values[i - 1]).arg(values[i])));
    // The bar shows its own values throughout and never falls into the busy mode.
    QVERIFY(!watcher.styleBusy());
    // The time left is told only once there is something to tell it from.
    for (const QString& text : watcher.texts())
      if (text.contains(QStringLiteral(" left")))
        QVERIFY2(PercentIn(text) >= 5, qPrintable(text));
  }

  // sox writing a format whose size says nothing of its progress (FLAC):
  // how far it has read its input does.
  void SoxProgressForAnyFormat() {
    QString work;
    auto window = NewWindow(&work);
    QVERIFY(window);
    const QString source = Path("long.flac");
    // The FLAC source is made from the long WAV only when it does not exist yet, so it is kept for
    // later runs within this case.
    if (!QFileInfo::exists(source))
      QVERIFY2(RunFfmpeg({"-i", longSound_, source}).has_value(), qPrintable(LastError()));
    window->videoSrc->setText(source);
    window->videoDest->setText(Path("long_clean.flac"));
    window->noiseEhAudio->setChecked(true);
    JobWatcher watcher(*window);
    window->Button3->click();

    QVERIFY2(zun::DialogSeam::Messages().isEmpty(),
             qPrintable(zun::DialogSeam::Messages().value(0).text));
    QVERIFY(QFileInfo(Path("long_clean.flac")).size() > 0);
    // Step 3 of 3 is the sox clean; at least one of its labels must show a percentage strictly
    // between 0 and 100.
    const QStringList during = watcher.texts().filter(QStringLiteral("Step 3 of 3: "));
    QVERIFY2(std::any_of(during.begin(), during.end(),
                         [](const QString& t) { return PercentIn(t) > 0 && PercentIn(t) < 100; }),
             qPrintable(watcher.texts().join(" | ")));
    QVERIFY(!watcher.styleBusy());
    const QList<int>& values = watcher.values();
    for (int i = 1; i < values.size(); ++i) QVERIFY(values[i - 1] <= values[i]);
  }

  void CancelDuringFfmpeg_data() {
    QTest::addColumn<Stop>("stop");
    QTest::newRow("asked for") << Stop::Request;
    QTest::newRow("Cancel button") << Stop::CancelButton;
    QTest::newRow("Escape key") << Stop::EscapeKey;
    QTest::newRow("closing the window") << Stop::CloseWindow;
  }

  void CancelDuringFfmpeg() {
    QFETCH(Stop, stop);
    QString work;
    auto window = NewWindow(&work);
    QVERIFY(window);
    // Shown and active, as a window is when its user presses a key in it.
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));

    // Each row gets its own destination name, which is removed first, so its existence at the
    // moment of the cancel shows it was made by this run.
    const QString dest = Path(QStringLiteral("cancelled_%1.mp4").arg(static_cast<int>(stop)));
    QFile::remove(dest);
    FillWatermark(*window, longClip_, png_, dest, QStringLiteral("veryslow"));
    JobWatcher watcher(*window);
    // Recorded inside the action, at the moment of stopping, so the test can show the run had
    // already written the file it later removes.
    bool destWritten = false;
    TfrmZunVDT* w = window.get();
    // Once ffmpeg has reported a position, it is in the middle of its work.
    watcher.ActWhen([&] { return watcher.bar()->maximum() == 1000 && watcher.bar()->value() > 0; },
                    [&, w, stop] {
                      destWritten = QFileInfo::exists(dest);
                      switch (stop) {
                        case Stop::Request:
                          // Cancels directly, without any button, key or window close.
                          w->RequestCancel();
                          break;
                        case Stop::CancelButton: {
                          auto* button = w->findChild<QPushButton*>(QStringLiteral("cancelButton"));
                          // The cancel button must be visible and enabled while the job runs.
                          QVERIFY(button && button->isVisible() && button->isEnabled());
                          button->click();
                          break;
                        }
                        case Stop::EscapeKey:
                          // Needs the active window set up above for the key to reach it.
                          QTest::keyClick(w, Qt::Key_Escape);
                          break;
                        case Stop::CloseWindow:
                          // Closing during a job asks a question first, and this queued Yes
                          // answers it.
                          zun::DialogSeam::QueueButton(QMessageBox::Yes);
                          w->close();
                          break;
                      }
                    });
    window->btWatermarka->click();

    QVERIFY(watcher.acted());
    QVERIFY(destWritten);
    QVERIFY2(window->statusText().endsWith(QStringLiteral(": cancelled.")),
             qPrintable(window->statusText()));
    QVERIFY2(watcher.label()->text().startsWith(QStringLiteral("Cancelled at step 1 of 1")),
             qPrintable(watcher.label()->text()));
    // No value reached 1000, so the run was stopped before it finished and not after.
    QVERIFY2(*std::max_element(watcher.values().begin(), watcher.values().end()) < 1000,
             "the run went to its end before the cancel");
    // The destination this run created is removed when it is cancelled.
    QVERIFY(!QFileInfo::exists(dest));
    const auto* run = LastRunOf(*window, zun::ToolPaths{}.ffmpeg);
    QVERIFY(run);
    QVERIFY(run->cancelled);
    // ffmpeg has been killed and reaped; no zombie is left either.
    QCOMPARE(ChildProcesses(), QList<qint64>{});

    if (stop == Stop::CloseWindow) {
      // The only message is the close question; the window then hides, which QTRY_VERIFY waits
      // for.
      QCOMPARE(zun::DialogSeam::Messages().size(), 1);
      QCOMPARE(zun::DialogSeam::Messages().front().icon, QMessageBox::Question);
      QTRY_VERIFY(!window->isVisible());
      return;
    }
    QVERIFY2(zun::DialogSeam::Messages().isEmpty(),
             qPrintable(zun::DialogSeam::Messages().value(0).text));
    QVERIFY(window->isVisible());

    // The window goes on working.
    const QString next = Path(QStringLiteral("after_%1.mp4").arg(static_cast<int>(stop)));
    // A short clip at "ultrafast" keeps the follow-up job quick.
    FillWatermark(*window, shortClip_, png_, next, QStringLiteral("ultrafast"));
    window->btWatermarka->click();
    QVERIFY(QFileInfo::exists(next));
    QVERIFY2(watcher.label()->text().startsWith(QStringLiteral("Finished in ")),
             qPrintable(watcher.label()->text()));
    QVERIFY(!window->statusText().contains(QStringLiteral("cancelled")));
    // The newest ffmpeg entry is the follow-up run, and it is not marked as cancelled.
    QVERIFY(!LastRunOf(*window, zun::ToolPaths{}.ffmpeg)->cancelled);
  }

  void CancelDuringSox_data() {
    QTest::addColumn<bool>("destThere");
    QTest::newRow("destination made by the run") << false;
    QTest::newRow("destination there before") << true;
  }

  void CancelDuringSox() {
    QFETCH(bool, destThere);
    QString work;
    auto window = NewWindow(&work);
    QVERIFY(window);
    // The bool in the name keeps the two rows' files apart.
    const QString dest = Path(QStringLiteral("sound_clean_%1.wav").arg(destThere));
    QFile::remove(dest);
    if (destThere) {
      const QByteArray earlier = "an earlier result";
      QFile file(dest);
      QVERIFY(file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size());
    }
    const qint64 sourceSize = QFileInfo(longSound_).size();
    window->videoSrc->setText(longSound_);
    window->videoDest->setText(dest);
    window->noiseEhAudio->setChecked(true);
    // Answers the question asked before an existing destination is overwritten.
    if (destThere) zun::DialogSeam::QueueButton(QMessageBox::Yes);  // replace it? yes

    JobWatcher watcher(*window);
    TfrmZunVDT* w = window.get();
    // Caught in the middle: sox has written part of the cleaned sound.
    watcher.ActWhen(
        [&, w] {
          // The cancel waits until the sox step is running and has written more than 64 KiB, so it
          // lands while the output is partly written.
          return w->statusText().startsWith(QStringLiteral("Cleaning audio...")) &&
                 QFileInfo(dest).size() > 64 * 1024;
        },
        [w] { w->RequestCancel(); });
    window->Button3->click();

    QVERIFY(watcher.acted());
    QVERIFY2(window->statusText().endsWith(QStringLiteral(": cancelled.")),
             qPrintable(window->statusText()));
    QVERIFY2(watcher.label()->text().startsWith(QStringLiteral("Cancelled at step 3 of 3")),
             qPrintable(watcher.label()->text()));
    const auto* run = LastRunOf(*window, zun::ToolPaths{}.sox);
    QVERIFY(run);
    QVERIFY(run->cancelled);
    QCOMPARE(ChildProcesses(), QList<qint64>{});
    // A destination made by the run is deleted, while one that was there before survives the
    // cancel.
    QVERIFY2(QFileInfo(dest).exists() == destThere, "only what the run made goes");
    // The earlier file keeps its own bytes; the cancelled run has not overwritten them.
    if (destThere) QCOMPARE(FileBytes(dest), QByteArray("an earlier result"));
    // The job's two work files are gone and the work folder is left empty.
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("somRuido.wav")));
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("somRuidoPerfil.prof")));
    QCOMPARE(QDir(work).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
    // The source keeps its size, so the cancelled job did not write to it.
    QCOMPARE(QFileInfo(longSound_).size(), sourceSize);
    // The start button is enabled again, so the window is ready for the next job.
    QVERIFY(window->Button3->isEnabled());
  }
};

QTEST_MAIN(TestProgressCancel)
#include "test_progress_cancel.moc"
