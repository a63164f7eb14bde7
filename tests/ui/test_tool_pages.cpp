// The pages beyond the designer's four, without running a real job: their place and
// controls, what choosing a file proposes, the guards and refusals before anything runs, and
// the screen recording's Stop, Cancel, failure and close with a stand-in for ffmpeg.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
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

namespace {

// Path of the key_waiter fixture under ZUN_FIXTURE_DIR, a macro fixed at compile time. Tests that
// start a job pass it as the ffmpeg path, so no real encoder runs.
const QString kWaiter = QStringLiteral(ZUN_FIXTURE_DIR "/key_waiter");

// Recording counts as started once the status line shows its running clock, "Recording the screen:
// 0:" followed by the time. The Stop, Cancel and close tests use this as their trigger.
bool Recording(const TfrmZunVDT& window) {
  return window.statusText().startsWith(QStringLiteral("Recording the screen: 0:"));
}

}  // namespace

class TestToolPages : public QObject {
  Q_OBJECT

  QTemporaryDir root_;
  // A two-second noisy clip, 160x120, made once in initTestCase. Tests in this file only read it
  // as a source.
  QString clip_;

  QString Path(const QString& name) const { return root_.filePath(name); }

  // Every window shares the same work/ folder under root_; mkpath also succeeds when the folder
  // already exists. An empty ffmpeg argument leaves ToolPaths at its defaults.
  std::unique_ptr<TfrmZunVDT> NewWindow(const QString& ffmpeg = QString()) {
    const QString work = Path(QStringLiteral("work/"));
    QDir().mkpath(work);
    zun::ToolPaths tools;
    if (!ffmpeg.isEmpty()) tools.ffmpeg = zun::ToPath(ffmpeg);
    return std::make_unique<TfrmZunVDT>(zun::StartupValues{zun::ToPath(work), tools});
  }

 private slots:
  void initTestCase() {
    QVERIFY(root_.isValid());
    zun::DialogSeam::Enable();
    // The sink discards every notification title and text, so finished jobs raise nothing outside
    // the window.
    zun::SetNotificationSink([](const QString&, const QString&) {});
    clip_ = Path(QStringLiteral("clip.mp4"));
    QVERIFY2(zun::testmedia::MakeNoisyClip(clip_, 2.0, 160, 120),
             qPrintable(zun::testmedia::LastError()));
  }

  // Reset runs before each test, and the assertions count DialogSeam::Messages() from zero.
  // Environment changes last for the whole process, so DISPLAY is set back to ":98" here. The keys
  // that RecordStopEscalates and RecordFailureLeavesNothing set are also removed before each test.
  void init() {
    zun::DialogSeam::Reset();
    qputenv("DISPLAY", ":98");
    qputenv("ZUN_KEY_TOUCH", "1");
    qunsetenv("ZUN_KEY_EXIT");
    qunsetenv("ZUN_KEY_IGNORE_Q");
  }

  // Short captions: all seven tabs show in full within the page control.
  void TabsAllReadable() {
    // The window is shown and exposed so the tab bar has real geometry and font metrics to
    // measure.
    auto window = NewWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QStringList expected{"Watermark",
                               "Join videos",
                               "Noise Removal",
                               "Frames",
                               "Reduce",
                               "Record",
                               QString::fromUtf8("Planned features / O que terá")};
    QTabBar* bar = window->abas->tabBar();
    QStringList captions;
    for (int i = 0; i < bar->count(); ++i) {
      captions << bar->tabText(i);
      const QRect tab = bar->tabRect(i);
      // Each tab must lie wholly inside the page control and be at least as wide as its caption's
      // text. A failure prints the caption concerned.
      QVERIFY2(tab.left() >= 0 && tab.right() < window->abas->width(), qPrintable(bar->tabText(i)));
      QVERIFY2(tab.width() >= bar->fontMetrics().horizontalAdvance(bar->tabText(i)),
               qPrintable(bar->tabText(i)));
    }
    QCOMPARE(captions, expected);
  }

  void Controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    // Each row names a control by objectName, the page that must contain it, and its class. The
    // last column is either the button's text or the text of its caption label.
    auto row = [](const char* name, const char* page, const char* kind, const char* text = "") {
      QTest::newRow(name) << name << page << kind << QString::fromUtf8(text);
    };
    row("framesSrc", "abaFrames", "QLineEdit", "Source video:");
    row("btFramesOpen", "abaFrames", "QPushButton", "Open file...");
    row("framesDestDir", "abaFrames", "QLineEdit", "Save the pictures in this folder:");
    row("btFramesDestDir", "abaFrames", "QPushButton", "Choose folder...");
    row("framesEvery", "abaFrames", "QDoubleSpinBox",
        "Seconds between pictures (0 = every frame):");
    row("framesFormat", "abaFrames", "QComboBox", "Picture format:");
    row("btExtractFrames", "abaFrames", "QPushButton", "Extract frames!");
    row("reduceSrc", "abaReduce", "QLineEdit", "Source video:");
    row("btReduceOpen", "abaReduce", "QPushButton", "Open file...");
    row("reduceDest", "abaReduce", "QLineEdit", "Save the smaller video as:");
    row("btReduceSaveAs", "abaReduce", "QPushButton", "Save as...");
    row("reduceTargetMB", "abaReduce", "QDoubleSpinBox", "Target size (MB of 1,000,000 bytes):");
    row("btReduce", "abaReduce", "QPushButton", "Reduce size!");
    row("recordDest", "abaRecord", "QLineEdit", "Save the recording as:");
    row("btRecordSaveAs", "abaRecord", "QPushButton", "Save as...");
    row("recordAudio", "abaRecord", "QCheckBox",
        "Also record the default sound input (microphone)");
    row("btRecordStart", "abaRecord", "QPushButton", "Start recording");
    row("btRecordStop", "abaRecord", "QPushButton", "Stop");
  }

  void Controls() {
    QFETCH(QString, name);
    QFETCH(QString, page);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    auto window = NewWindow();
    const auto found = window->findChildren<QWidget*>(name);
    QCOMPARE(found.size(), 1);
    QWidget* widget = found.first();
    // inherits() takes the class name as a Latin-1 C string. On failure the control's actual class
    // name is printed.
    QVERIFY2(widget->inherits(kind.toLatin1().constData()), widget->metaObject()->className());
    QVERIFY(window->findChild<QWidget*>(page)->isAncestorOf(widget));
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      QCOMPARE(button->text(), text);
    } else {
      // A control that is not a button is found through a label named after it with "Label"
      // appended. That label's buddy must be the control itself.
      auto* caption = window->findChild<QLabel*>(name + QStringLiteral("Label"));
      QVERIFY(caption);
      QCOMPARE(caption->text(), text);
      QCOMPARE(caption->buddy(), widget);
    }
    // Within the page area the designer pages use.
    const QRect area(0, 0, 712, 411);
    // geometry() is relative to the parent widget, so the check holds the control to 712 by 411 in
    // its parent's coordinates.
    QVERIFY2(area.contains(widget->geometry()), qPrintable(name));
  }

  void StartValues() {
    auto window = NewWindow();
    QCOMPARE(window->framesPage->framesEvery->value(), 1.0);
    QCOMPARE(window->framesPage->framesFormat->currentText(), QStringLiteral("png"));
    // The format list holds exactly two entries, png first and jpg second.
    QCOMPARE(window->framesPage->framesFormat->count(), 2);
    QCOMPARE(window->framesPage->framesFormat->itemText(1), QStringLiteral("jpg"));
    window->framesPage->framesEvery->setValue(0);
    // At 0 the spin box shows the words "every frame" instead of a number, matching the caption's
    // "0 = every frame".
    QCOMPARE(window->framesPage->framesEvery->text(), QStringLiteral("every frame"));
    QVERIFY(!window->recordPage->btRecordStop->isEnabled());
    const QString dest = window->recordPage->recordDest->text();
    // The proposed file name is screen_, an eight-digit group, an underscore, a six-digit group
    // and .mp4, and it is checked by pattern only.
    QVERIFY2(QFileInfo(dest).fileName().contains(
                 QRegularExpression(QStringLiteral("^screen_\\d{8}_\\d{6}\\.mp4$"))),
             qPrintable(dest));
  }

  void OpenProposesDestinations() {
    auto window = NewWindow();
    // QueueFiles supplies the answer to the next file dialog, so click() returns with the choice
    // already applied to the fields.
    zun::DialogSeam::QueueFiles({clip_});
    window->framesPage->btFramesOpen->click();
    QCOMPARE(window->framesPage->framesSrc->text(), clip_);
    // Choosing a source proposes a folder beside it, named after the source's base name with
    // _frames appended.
    QCOMPARE(window->framesPage->framesDestDir->text(), Path(QStringLiteral("clip_frames")));

    zun::DialogSeam::QueueFiles({clip_});
    window->reducePage->btReduceOpen->click();
    QCOMPARE(window->reducePage->reduceSrc->text(), clip_);
    QCOMPARE(window->reducePage->reduceDest->text(), Path(QStringLiteral("clip_small.mp4")));
    // Half the source's bytes, counted in MB of 1,000,000 bytes as the caption says. The proposed
    // target must lie within 0.01 of it.
    const double half = QFileInfo(clip_).size() / 2.0 / 1e6;
    QVERIFY(qAbs(window->reducePage->reduceTargetMB->value() - half) <= 0.01);
    // Both Open buttons go through the dialog named janOpen. The folder button, checked below,
    // goes through janFolder.
    QCOMPARE(zun::DialogSeam::FileDialogsShown(), (QStringList{"janOpen", "janOpen"}));

    zun::DialogSeam::QueueFiles({Path(QStringLiteral("stills"))});
    window->framesPage->btFramesDestDir->click();
    QCOMPARE(window->framesPage->framesDestDir->text(), Path(QStringLiteral("stills")));
    QCOMPARE(zun::DialogSeam::FileDialogsShown().last(), QStringLiteral("janFolder"));
  }

  // Empty fields: the start buttons do nothing at all.
  void Guards_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("frames") << "btExtractFrames";
    QTest::newRow("reduce") << "btReduce";
    QTest::newRow("record") << "btRecordStart";
  }

  void Guards() {
    QFETCH(QString, button);
    auto window = NewWindow(kWaiter);
    // Each page is left missing one required field: frames has no folder, reduce has a destination
    // but no source, and record has no destination. Because a runnable ffmpeg path is given, only
    // the empty field can be what stops the job.
    window->framesPage->framesDestDir->clear();
    window->reducePage->reduceDest->setText(Path(QStringLiteral("x.mp4")));
    window->recordPage->recordDest->clear();
    window->findChild<QPushButton*>(button)->click();
    // The refusal is silent: no tool run is logged and no message box is shown.
    QVERIFY(window->toolLog().entries().empty());
    QVERIFY(zun::DialogSeam::Messages().isEmpty());
  }

  void ReduceRefuses_data() {
    QTest::addColumn<double>("target");
    QTest::addColumn<QString>("says");
    QTest::newRow("too small even for the sound")
        << 0.01 << "The smallest size that can work is 0.02 MB.";
    QTest::newRow("no smaller than the source") << 50.0 << "Choose a smaller target.";
  }

  // A target below the least size the sound needs, or larger than the source, is refused with
  // exactly one message.
  void ReduceRefuses() {
    QFETCH(double, target);
    QFETCH(QString, says);
    auto window = NewWindow(kWaiter);
    const QString dest = Path(QStringLiteral("refused.mp4"));
    window->reducePage->reduceSrc->setText(clip_);
    window->reducePage->reduceDest->setText(dest);
    window->reducePage->reduceTargetMB->setValue(target);
    window->reducePage->btReduce->click();
    const auto& messages = zun::DialogSeam::Messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.front().text.contains(says), qPrintable(messages.front().text));
    // Only the probe ran.
    QCOMPARE(window->toolLog().entries().size(), std::size_t{1});
    // The destination file is never created on a refusal.
    QVERIFY(!QFileInfo::exists(dest));
  }

  void FramesAskBeforeReplacing() {
    auto window = NewWindow(kWaiter);
    const QString folder = Path(QStringLiteral("kept"));
    QDir().mkpath(folder);
    QFile old(folder + QStringLiteral("/clip_000001.png"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old picture");
    old.close();
    window->framesPage->framesSrc->setText(clip_);
    window->framesPage->framesDestDir->setText(folder);
    // No is the answer to the replace question, so the existing picture must stay as it was.
    zun::DialogSeam::QueueButton(QMessageBox::No);
    window->framesPage->btExtractFrames->click();
    QCOMPARE(zun::DialogSeam::Messages().size(), 1);
    // The question names the picture that would be replaced.
    QVERIFY2(zun::DialogSeam::Messages().front().text.contains(QStringLiteral("clip_000001.png")),
             qPrintable(zun::DialogSeam::Messages().front().text));
    QVERIFY(window->toolLog().entries().empty());
    // The folder still holds exactly the one old picture, and its bytes are unchanged below.
    QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{"clip_000001.png"});
    QCOMPARE(zun::testmedia::FileBytes(old.fileName()), QByteArray("old picture"));
  }

  // Stop asks ffmpeg to finish ("q"); the file then takes the destination's name.
  void RecordStop() {
    auto window = NewWindow(kWaiter);
    zun::RecordPage* page = window->recordPage;
    const QString dest = Path(QStringLiteral("rec stop.mp4"));
    page->recordDest->setText(dest);
    page->recordAudio->setChecked(false);
    bool othersOff = false;
    // The watch is armed before the click, because the checks after click() expect the recording
    // already over. The action records whether Stop alone is enabled, with Start, the other pages'
    // start buttons and Watermark disabled, and then presses Stop.
    When(
        window.get(), [&] { return Recording(*window); },
        [&] {
          othersOff = page->btRecordStop->isEnabled() && !page->btRecordStart->isEnabled() &&
                      !window->framesPage->btExtractFrames->isEnabled() &&
                      !window->reducePage->btReduce->isEnabled() &&
                      !window->btWatermarka->isEnabled();
          page->btRecordStop->click();
        });
    page->btRecordStart->click();

    QVERIFY2(zun::DialogSeam::Messages().isEmpty(),
             qPrintable(zun::DialogSeam::Messages().value(0).text));
    QVERIFY(othersOff);
    // The bytes the run wrote reach the destination name itself.
    QCOMPARE(zun::testmedia::FileBytes(dest), QByteArray("recording"));
    // No hidden partial file starting ".rec stop" is left beside the destination.
    QCOMPARE(
        QDir(root_.path()).entryList({QStringLiteral(".rec stop*")}, QDir::Hidden | QDir::Files),
        QStringList{});
    const auto& entry = window->toolLog().entries().back();
    QCOMPARE(entry.result, 0);
    // Argument 8 is the grab device and argument 12 the display. The display is taken from the
    // DISPLAY value set in init.
    QCOMPARE(QString::fromStdString(entry.argv.at(8)), QStringLiteral("x11grab"));
    QCOMPARE(QString::fromStdString(entry.argv.at(12)), QStringLiteral(":98"));
    QVERIFY(!page->btRecordStop->isEnabled());
    QVERIFY(page->btRecordStart->isEnabled());
    QVERIFY(window->framesPage->btExtractFrames->isEnabled());
  }

  // A tool that takes no notice of "q" is ended with SIGTERM; ffmpeg then still closes the file.
  void RecordStopEscalates() {
    // This is set before the window starts the tool, so the run ignores the q request. The log
    // then records result 255, and the file still exists.
    qputenv("ZUN_KEY_IGNORE_Q", "1");
    auto window = NewWindow(kWaiter);
    zun::RecordPage* page = window->recordPage;
    const QString dest = Path(QStringLiteral("rec term.mp4"));
    page->recordDest->setText(dest);
    When(
        window.get(), [&] { return Recording(*window); }, [&] { page->btRecordStop->click(); });
    page->btRecordStart->click();
    QVERIFY(zun::DialogSeam::Messages().isEmpty());
    QCOMPARE(window->toolLog().entries().back().result, 255);
    QVERIFY(QFileInfo::exists(dest));
  }

  void RecordCancelThrowsAway() {
    auto window = NewWindow(kWaiter);
    zun::RecordPage* page = window->recordPage;
    const QString dest = Path(QStringLiteral("rec cancel.mp4"));
    page->recordDest->setText(dest);
    When(
        window.get(), [&] { return Recording(*window); }, [&] { window->RequestCancel(); });
    page->btRecordStart->click();
    QVERIFY(window->statusText().endsWith(QStringLiteral(": cancelled.")));
    QVERIFY(window->toolLog().entries().back().cancelled);
    QVERIFY(!QFileInfo::exists(dest));
    QCOMPARE(
        QDir(root_.path()).entryList({QStringLiteral(".rec cancel*")}, QDir::Hidden | QDir::Files),
        QStringList{});
  }

  void RecordFailureLeavesNothing() {
    // The run ends with status 1. The single message must quote that ending, and nothing may be
    // left at the destination or beside it.
    qputenv("ZUN_KEY_EXIT", "1");
    auto window = NewWindow(kWaiter);
    zun::RecordPage* page = window->recordPage;
    const QString dest = Path(QStringLiteral("rec fail.mp4"));
    page->recordDest->setText(dest);
    page->btRecordStart->click();
    QCOMPARE(zun::DialogSeam::Messages().size(), 1);
    QVERIFY2(zun::DialogSeam::Messages().front().text.contains(
                 QStringLiteral("key_waiter: ending with status 1")),
             qPrintable(zun::DialogSeam::Messages().front().text));
    QVERIFY(!QFileInfo::exists(dest));
    QCOMPARE(
        QDir(root_.path()).entryList({QStringLiteral(".rec fail*")}, QDir::Hidden | QDir::Files),
        QStringList{});
    QVERIFY(page->btRecordStart->isEnabled());
  }

  void RecordNeedsADisplay() {
    // With DISPLAY unset, the start is refused before any tool runs, with a message that mentions
    // the X display.
    qunsetenv("DISPLAY");
    auto window = NewWindow(kWaiter);
    window->recordPage->recordDest->setText(Path(QStringLiteral("nodisplay.mp4")));
    window->recordPage->btRecordStart->click();
    QCOMPARE(zun::DialogSeam::Messages().size(), 1);
    QVERIFY(zun::DialogSeam::Messages().front().text.contains(QStringLiteral("X display")));
    QVERIFY(window->toolLog().entries().empty());
  }

  void RecordAsksBeforeReplacing_data() {
    QTest::addColumn<bool>("confirmedInDialog");
    QTest::newRow("typed name: asks") << false;
    QTest::newRow("confirmed by the save dialog: no question") << true;
  }

  void RecordAsksBeforeReplacing() {
    QFETCH(bool, confirmedInDialog);
    auto window = NewWindow(kWaiter);
    zun::RecordPage* page = window->recordPage;
    // arg(bool) gives 0 or 1, so each data row works on a file of its own.
    const QString dest = Path(QStringLiteral("rec old %1.mp4").arg(confirmedInDialog));
    QFile old(dest);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old recording");
    old.close();
    // A name taken through the save dialog counts as already confirmed. A typed name is asked
    // about when the file exists.
    if (confirmedInDialog) {
      zun::DialogSeam::QueueFiles({dest});
      page->btRecordSaveAs->click();
    } else {
      page->recordDest->setText(dest);
    }
    // No is queued in both rows. With the typed name it keeps the old file. In the dialog row no
    // question comes, so the answer goes unused and the new recording replaces the file.
    zun::DialogSeam::QueueButton(QMessageBox::No);
    When(
        window.get(), [&] { return Recording(*window); }, [&] { page->btRecordStop->click(); });
    page->btRecordStart->click();
    QCOMPARE(zun::DialogSeam::Messages().size(), confirmedInDialog ? 0 : 1);
    QCOMPARE(zun::testmedia::FileBytes(dest),
             confirmedInDialog ? QByteArray("recording") : QByteArray("old recording"));
  }

  // Closing asks; yes stops the recording, keeps it and closes once it is saved.
  void CloseWhileRecording_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
  }

  void CloseWhileRecording() {
    QFETCH(bool, yes);
    auto window = NewWindow(kWaiter);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    zun::RecordPage* page = window->recordPage;
    const QString dest = Path(QStringLiteral("rec close %1.mp4").arg(yes));
    page->recordDest->setText(dest);
    bool stillRecording = false;
    When(
        window.get(), [&] { return Recording(*window); },
        [&] {
          // The answer is queued just before close(). Either way, the recording must still be
          // running right after close() returns.
          zun::DialogSeam::QueueButton(yes ? QMessageBox::Yes : QMessageBox::No);
          window->close();
          stillRecording = page->recording();
          // With No the window stays open, so Stop is pressed here to let the start click below
          // return.
          if (!yes) page->btRecordStop->click();
        });
    page->btRecordStart->click();
    QVERIFY(stillRecording);
    QCOMPARE(zun::DialogSeam::Messages().size(), 1);
    QVERIFY(
        zun::DialogSeam::Messages().front().text.contains(QStringLiteral("Stop the recording")));
    QCOMPARE(zun::testmedia::FileBytes(dest), QByteArray("recording"));
    // Waits until the window is hidden after Yes, or confirms it stays visible after No. The
    // recording is saved in both cases.
    QTRY_COMPARE(window->isVisible(), !yes);
  }
};

QTEST_MAIN(TestToolPages)
#include "test_tool_pages.moc"
