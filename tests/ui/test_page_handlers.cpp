// The pages' own handlers: what picking a file derives and primes on the shared dialogs, what a
// cancelled dialog leaves alone, the join list, what a join leaves behind for the other pages, and
// the guards in front of the three jobs. Dialogs are answered in advance; the fake tool records
// whatever runs.

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "support/fake_tool_log.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/paths.h"

using zun::TfrmZunVDT;
// Fills in the window for one case and returns the button that starts its job.
using Setup = std::function<QPushButton*(TfrmZunVDT&)>;
Q_DECLARE_METATYPE(Setup)

namespace {

// The name filters the image dialog must carry after either "Load image..." button is accepted;
// PickOneField compares the whole list, so both the order and the count matter.
const QStringList kImageFilters{"PNG images (*.png)", "All files (*)"};
// Without ffprobe a join goes on unchecked, so the log holds only the jobs' own runs.
const QString kNoProbe = QStringLiteral("/nonexistent/zun-test/ffprobe");

// Looked up by object name through findChild, which returns null if no child has that name; every
// caller dereferences the result directly.
QListWidget* JoinList(TfrmZunVDT& w) {
  return w.findChild<QListWidget*>(QStringLiteral("joinVideosList"));
}

// Reads the item texts in row order, so comparisons see both the order of the list and any
// repeated entries.
QStringList ListItems(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

// The pages' inputs as the user sees them, and what the shared save dialog remembers.
QStringList State(TfrmZunVDT& w) {
  // Builds one entry per input, so a failed QCOMPARE between two snapshots shows exactly which
  // entry changed.
  QStringList state;
  for (const QLineEdit* edit :
       {w.videoSrc, w.videoDest, w.watVideo, w.watVideoSalvar, w.watWatermark, w.joinAddWatermark})
    state << edit->objectName() + '=' + edit->text();
  state << QStringLiteral("audio=%1 video=%2")
               .arg(w.noiseEhAudio->isChecked())
               .arg(w.noiseEhVideo->isChecked());
  state << "list=" + ListItems(JoinList(w)).join('|');
  // value(0) gives an empty string when the dialog has no selection, so an unprimed dialog still
  // yields a comparable "janSave= .suffix" entry.
  state << "janSave=" + w.janSave()->selectedFiles().value(0) + " ." + w.janSave()->defaultSuffix();
  return state;
}

}  // namespace

// Each test builds its own window on a fresh work folder. File dialogs are answered from the queue
// that DialogSeam holds, and the fake tool appends every argv it is run with to the log named by
// ZUN_FAKE_LOG.
class TestPageHandlers : public QObject {
  Q_OBJECT

  QTemporaryDir root_;
  // The picked files' folder, ending with "/". It exists, as a picked file's folder does: the
  // save dialog would take a name in a missing folder as relative to its own.
  QString media_;
  // Recreated in init and reset in cleanup, so each test gets an empty work folder and log, and
  // both are deleted when the test ends.
  std::unique_ptr<QTemporaryDir> run_;  // per test: the work directory and the log
  QString work_;
  QString log_;

  // The first two tool paths both point at the fake tool and the third at the missing ffprobe, so
  // any tool the window starts ends up as a line in the log.
  std::unique_ptr<TfrmZunVDT> NewWindow() const {
    const std::string fake = zun::FakeToolPath();
    return std::make_unique<TfrmZunVDT>(
        zun::StartupValues{zun::ToPath(work_), zun::ToolPaths{fake, fake, zun::ToPath(kNoProbe)}});
  }

  // Turns each logged argv into a QStringList for QCOMPARE. It is empty when nothing ran, which
  // several tests use to show that a job never started.
  QList<QStringList> LoggedRuns() const {
    QList<QStringList> runs;
    for (const auto& argv : zun::ReadFakeToolLog(zun::ToPath(log_))) {
      QStringList words;
      for (const auto& word : argv) words << zun::FromPath(word);
      runs << words;
    }
    return runs;
  }

  // Two videos through "Add videos...", a destination for the save dialog, then the click.
  void Join(TfrmZunVDT& w, const QString& dest) {
    // The two queued names answer the multi-select dialog that Button21 opens. They are added in
    // this order, so the later join receives part1 first.
    zun::DialogSeam::QueueFiles({media_ + "part1.mp4", media_ + "part2.mp4"});
    w.Button21->click();
    // This answer is used by the save dialog that Button22 opens before the join runs. The fake
    // tool does not create it unless ZUN_FAKE_TOUCH_LAST is set.
    zun::DialogSeam::QueueFiles({dest});
    w.Button22->click();
  }

 private slots:
  void initTestCase() {
    // The media folder is made once for the whole case. No file is ever written into it; tests
    // only pass names inside it to the dialogs.
    QVERIFY(root_.isValid());
    QVERIFY(QDir(root_.path()).mkpath(QStringLiteral("media")));
    media_ = root_.filePath(QStringLiteral("media")) + '/';
    // Enabled before any window is built, so every file dialog and message box in the case goes
    // through the seam instead of being shown.
    zun::DialogSeam::Enable();
  }

  void init() {
    // Clears the answers and dialogs left over from the previous test. Checks such as
    // FileDialogsShown() == {"janOpen"} depend on starting empty.
    zun::DialogSeam::Reset();
    run_ = std::make_unique<QTemporaryDir>();
    QVERIFY(run_->isValid());
    QVERIFY(QDir(run_->path()).mkpath(QStringLiteral("work")));
    work_ = run_->filePath(QStringLiteral("work")) + '/';
    log_ = run_->filePath(QStringLiteral("runs.log"));
    // Points the fake tool's log at this test's own folder, so runs from one test never show up in
    // another test's LoggedRuns.
    qputenv("ZUN_FAKE_LOG", zun::ToPath(log_).c_str());
  }

  void cleanup() {
    // Unsets every fake-tool control, not just the log, so a setting made by one test
    // (ZUN_FAKE_TOUCH_LAST, for instance) cannot change how the fake behaves in the next.
    for (const char* name : {"ZUN_FAKE_LOG", "ZUN_FAKE_STDERR", "ZUN_FAKE_EXIT", "ZUN_FAKE_FAIL_AT",
                             "ZUN_FAKE_SIGNAL", "ZUN_FAKE_SLEEP_MS", "ZUN_FAKE_TOUCH_LAST"})
      qunsetenv(name);
    run_.reset();
  }

  // Each row gives the picked name, the expected destination name, the suffix the save dialog is
  // primed with, and whether the audio radio ends up checked. Only the last extension is replaced:
  // "take.2.flac" becomes "take.2_ZunNR.wav".
  void PickNoiseSource_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("destName");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("audio");

    QTest::newRow("talk.MP3") << "talk.MP3"
                              << "talk_ZunNR.wav"
                              << "wav" << true;
    QTest::newRow("clip.mkv") << "clip.mkv"
                              << "clip_ZunNR.mp4"
                              << "mp4" << false;
    QTest::newRow("take.2.flac") << "take.2.flac"
                                 << "take.2_ZunNR.wav"
                                 << "wav" << true;
    // An extension outside the audio list counts as a video, so the destination gets "_ZunNR.mp4".
    QTest::newRow("rec.ogg: not one of the seven") << "rec.ogg"
                                                   << "rec_ZunNR.mp4"
                                                   << "mp4" << false;
    QTest::newRow("rec: no extension") << "rec"
                                       << "rec_ZunNR.mp4"
                                       << "mp4" << false;
    QTest::newRow("Talk.WAV: case ignored") << "Talk.WAV"
                                            << "Talk_ZunNR.wav"
                                            << "wav" << true;
    // The whole name is the extension, so the base is empty and the destination is just
    // "_ZunNR.wav".
    QTest::newRow(".wav: only an extension") << ".wav"
                                             << "_ZunNR.wav"
                                             << "wav" << true;
  }

  void PickNoiseSource() {
    QFETCH(QString, name);
    QFETCH(QString, destName);
    QFETCH(QString, suffix);
    QFETCH(bool, audio);

    auto w = NewWindow();
    // A typed destination that the pick must overwrite. It shows that a source pick replaces the
    // destination instead of keeping it.
    w->videoDest->setText(QStringLiteral("/typed/by/hand.avi"));
    (audio ? w->noiseEhVideo : w->noiseEhAudio)->setChecked(true);
    // "avi" matches neither expected suffix, so a passing compare proves that the handler set the
    // suffix itself.
    w->janSave()->setDefaultSuffix(QStringLiteral("avi"));
    zun::DialogSeam::QueueFiles({media_ + name});
    w->Button1->click();

    // Picking a source opens only the open dialog; the save dialog is primed but never shown.
    QCOMPARE(zun::DialogSeam::FileDialogsShown(), QStringList{"janOpen"});
    QCOMPARE(w->videoSrc->text(), media_ + name);
    QCOMPARE(w->videoDest->text(), media_ + destName);
    // The shared save dialog's selection is the same derived path, so a later "Save as..." opens
    // already pointing at it.
    QCOMPARE(w->janSave()->selectedFiles().value(0), media_ + destName);
    QCOMPARE(w->janSave()->defaultSuffix(), suffix);
    QCOMPARE(w->noiseEhAudio->isChecked(), audio);
    QCOMPARE(w->noiseEhVideo->isChecked(), !audio);
  }

  void PickWatermarkSource_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("destName");

    // Every source, whatever its extension, gets "_watermark.mp4", as the mp4 row shows.
    QTest::newRow("clip.avi") << "clip.avi"
                              << "clip_watermark.mp4";
    QTest::newRow("clip.part1.mov") << "clip.part1.mov"
                                    << "clip.part1_watermark.mp4";
    QTest::newRow("clip: no extension") << "clip"
                                        << "clip_watermark.mp4";
    QTest::newRow("clip.mp4 still gets the suffix") << "clip.mp4"
                                                    << "clip_watermark.mp4";
  }

  void PickWatermarkSource() {
    QFETCH(QString, name);
    QFETCH(QString, destName);

    auto w = NewWindow();
    w->watVideoSalvar->setText(QStringLiteral("/typed/by/hand.mp4"));
    // Stands in for a suffix left by an earlier noise pick; the watermark pick must leave it
    // alone, as the check on the dialog's suffix further down shows.
    w->janSave()->setDefaultSuffix(QStringLiteral("wav"));
    zun::DialogSeam::QueueFiles({media_ + name});
    w->Button7->click();

    QCOMPARE(zun::DialogSeam::FileDialogsShown(), QStringList{"janOpen"});
    QCOMPARE(w->watVideo->text(), media_ + name);
    QCOMPARE(w->watVideoSalvar->text(), media_ + destName);
    QCOMPARE(w->janSave()->selectedFiles().value(0), media_ + destName);
    QCOMPARE(w->janSave()->defaultSuffix(), QStringLiteral("wav"));
  }

  // An accepted dialog fills its own field and nothing else on the pages.
  void PickOneField_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("dialog");

    QTest::newRow("Save as..., noise removal") << "Button2"
                                               << "videoDest"
                                               << "janSave";
    QTest::newRow("Save as..., watermark") << "Button8"
                                           << "watVideoSalvar"
                                           << "janSave";
    QTest::newRow("Load image..., watermark") << "Button9"
                                              << "watWatermark"
                                              << "janOpenIMG";
    QTest::newRow("Load image..., join") << "Button10"
                                         << "joinAddWatermark"
                                         << "janOpenIMG";
  }

  void PickOneField() {
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, dialog);

    auto w = NewWindow();
    zun::DialogSeam::QueueFiles({media_ + "talk.wav"});
    // This pick also makes janSave's selection non-empty before the button under test is clicked.
    w->Button1->click();  // a source, a destination and an audio type that must stay
    const QStringList before = State(*w);
    const QString chosen = media_ + "chosen.png";
    zun::DialogSeam::QueueFiles({chosen});
    w->findChild<QPushButton*>(button)->click();

    // value(1) is the dialog under test, because the first dialog shown was the janOpen from the
    // Button1 pick above.
    QCOMPARE(zun::DialogSeam::FileDialogsShown().value(1), dialog);
    QCOMPARE(w->findChild<QLineEdit*>(field)->text(), chosen);
    // Drops the field under test and, in every row, the janSave entry, so the comparison covers
    // all the other fields, both radios and the join list.
    const auto others = [&](QStringList state) {
      state.removeIf([&](const QString& entry) {
        return entry.startsWith(field + '=') || entry.startsWith("janSave=");
      });
      return state;
    };
    QCOMPARE(others(State(*w)), others(before));
    // Only the image buttons use janOpenIMG, so its filters are checked only in those rows.
    if (dialog == QLatin1String("janOpenIMG"))
      QCOMPARE(w->janOpenIMG()->nameFilters(), kImageFilters);
  }

  void CancelledDialogChangesNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");

    QTest::newRow("Open file..., noise removal") << "Button1"
                                                 << "janOpen";
    QTest::newRow("Save as..., noise removal") << "Button2"
                                               << "janSave";
    QTest::newRow("Open file..., watermark") << "Button7"
                                             << "janOpen";
    QTest::newRow("Save as..., watermark") << "Button8"
                                           << "janSave";
    QTest::newRow("Load image..., watermark") << "Button9"
                                              << "janOpenIMG";
    QTest::newRow("Load image..., join") << "Button10"
                                         << "janOpenIMG";
    QTest::newRow("Add videos...") << "Button21"
                                   << "openMulti";
  }

  void CancelledDialogChangesNothing() {
    QFETCH(QString, button);
    QFETCH(QString, dialog);

    // Every field on the pages and the join list is filled before the cancel, so a handler that
    // cleared or rewrote anything on cancel would show up as a changed entry.
    auto w = NewWindow();
    zun::DialogSeam::QueueFiles({media_ + "talk.wav"});
    w->Button1->click();
    zun::DialogSeam::QueueFiles({media_ + "clip.avi"});
    w->Button7->click();
    zun::DialogSeam::QueueFiles({media_ + "a.mp4", media_ + "b.mp4"});
    w->Button21->click();
    w->watWatermark->setText(media_ + "logo.png");
    w->joinAddWatermark->setText(media_ + "other.png");
    w->videoDest->setText(media_ + "typed.wav");
    const QStringList before = State(*w);
    const QString status = w->statusText();

    // The next dialog shown is answered with cancel instead of a file.
    zun::DialogSeam::QueueCancel();
    w->findChild<QPushButton*>(button)->click();

    // last() is the dialog the click opened, after the three opened for setup.
    QCOMPARE(zun::DialogSeam::FileDialogsShown().last(), dialog);
    // The snapshot includes janSave's selection and suffix, so a cancelled "Save as..." must also
    // keep what the earlier pick primed.
    QCOMPARE(State(*w), before);
    QCOMPARE(w->statusText(), status);
  }

  void AddAndClearJoinList() {
    auto w = NewWindow();
    const QString a = media_ + "a.mp4";
    const QString b = media_ + "b.mp4";
    const QString c = media_ + "c.mp4";
    zun::DialogSeam::QueueFiles({a, b});
    w->Button21->click();
    // The second batch repeats a, and the list keeps both copies in the order they were added,
    // with no removal of duplicates.
    zun::DialogSeam::QueueFiles({c, a});
    w->Button21->click();
    QCOMPARE(ListItems(JoinList(*w)), (QStringList{a, b, c, a}));

    // Button23 empties the whole list.
    w->Button23->click();
    QCOMPARE(JoinList(*w)->count(), 0);
  }

  void JoinPrimesSaveDialogEvenWhenCancelled() {
    auto w = NewWindow();
    zun::DialogSeam::QueueFiles({media_ + "talk.wav"});
    w->Button1->click();  // janSave now holds a .wav name
    zun::DialogSeam::QueueFiles({media_ + "a.mp4", media_ + "b.mp4"});
    w->Button21->click();
    const QString status = w->statusText();

    zun::DialogSeam::QueueCancel();
    w->Button22->click();

    QCOMPARE(zun::DialogSeam::FileDialogsShown().last(), QStringLiteral("janSave"));
    // Only the file name is compared; the folder the placeholder sits in is left to the handler.
    QCOMPARE(QFileInfo(w->janSave()->selectedFiles().value(0)).fileName(),
             QStringLiteral("CHANGE THE FILENAME HERE FOR JOINED VIDEO.mp4"));
    QCOMPARE(w->janSave()->defaultSuffix(), QStringLiteral("mp4"));
    // Cancelling the save dialog stops the join before any tool runs, and it leaves the status
    // text and the two-item list as they were.
    QVERIFY(LoggedRuns().isEmpty());
    QCOMPARE(w->statusText(), status);
    QCOMPARE(JoinList(*w)->count(), 2);
  }

  void SaveAsAfterJoinOpensWithItsDestination() {
    auto w = NewWindow();
    const QString joined = media_ + "joined.mp4";
    Join(*w, joined);
    // One run only: with no ffprobe and no watermark step, the join is a single tool call.
    QCOMPARE(LoggedRuns().size(), 1);

    zun::DialogSeam::QueueCancel();
    // The noise page's "Save as..." opens the shared dialog, which still holds the join's
    // destination and suffix.
    w->Button2->click();
    QCOMPARE(zun::DialogSeam::FileDialogsShown().last(), QStringLiteral("janSave"));
    QCOMPARE(w->janSave()->selectedFiles().value(0), joined);
    QCOMPARE(w->janSave()->defaultSuffix(), QStringLiteral("mp4"));
  }

  void JoinWithWatermarkStepLeavesOnlyTheImage() {
    // The test treats this setting as making the fake tool create the file named by its last
    // argument; that is what lets it check that the intermediate is gone and the result is left.
    qputenv("ZUN_FAKE_TOUCH_LAST", "1");
    auto w = NewWindow();
    // These watermark-page values, typed by hand, are expected to be cleared by the join, except
    // the image field, which takes the join's image.
    w->watVideo->setText(media_ + "by hand.avi");
    w->watVideoSalvar->setText(media_ + "by hand_watermark.mp4");
    w->watWatermark->setText(media_ + "by hand.png");
    const QString image = media_ + "logo.png";
    w->chkJoinWatermarka->setChecked(true);
    w->joinAddWatermark->setText(image);
    // Placed under the per-test folder, so the file the fake creates is deleted with it.
    const QString joined = run_->filePath(QStringLiteral("joined.mp4"));
    Join(*w, joined);

    // The first run writes to this fixed name in the work folder, and the second run writes the
    // final destination.
    const QString intermediate = work_ + "videoJoinadoTemp.mp4";
    const auto runs = LoggedRuns();
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[0].last(), intermediate);
    QCOMPARE(runs[1].last(), joined);
    QVERIFY(!QFile::exists(intermediate));
    QVERIFY(QFile::exists(joined));
    QCOMPARE(w->watVideo->text(), QString());
    QCOMPARE(w->watVideoSalvar->text(), QString());
    QCOMPARE(w->watWatermark->text(), image);
  }

  void PlainJoinWithoutWatermarkStep_data() {
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("image");

    QTest::newRow("box ticked, no image") << true << QString();
    // An image with the box unticked still gives a plain join, just as a ticked box with no image
    // does.
    QTest::newRow("image chosen, box not ticked") << false << QStringLiteral("/home/ana/logo.png");
  }

  void PlainJoinWithoutWatermarkStep() {
    QFETCH(bool, ticked);
    QFETCH(QString, image);

    auto w = NewWindow();
    w->chkJoinWatermarka->setChecked(ticked);
    w->joinAddWatermark->setText(image);
    const QString joined = media_ + "joined.mp4";
    Join(*w, joined);

    const auto runs = LoggedRuns();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].last(), joined);
    // The plain join's arguments lack "ultrafast", the preset this check uses to tell the
    // watermark run apart.
    QVERIFY(!runs[0].contains(QStringLiteral("ultrafast")));
    // Without the watermark step, the watermark page is not filled.
    QCOMPARE(w->watVideo->text(), QString());
    QCOMPARE(w->watWatermark->text(), QString());
  }

  void Guards_data() {
    // Each row's setup fills a job that would run and returns its start button; "field" is then
    // set to "value" to break, or not break, one condition, and "runs" says whether a tool should
    // have run.
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("field");  // set to `value` after the setup
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("runs");

    const Setup watermark = [](TfrmZunVDT& w) {
      w.watVideo->setText("/home/ana/clip.avi");
      w.watVideoSalvar->setText("/home/ana/clip_watermark.mp4");
      w.watWatermark->setText("/home/ana/logo.png");
      return w.btWatermarka;
    };
    const Setup noise = [](TfrmZunVDT& w) {
      w.videoSrc->setText("/home/ana/talk.wav");
      w.videoDest->setText("/home/ana/talk_ZunNR.wav");
      return w.Button3;
    };
    const Setup emptyList = [](TfrmZunVDT& w) {
      // The list stays empty while a destination is queued; because no file dialog may be shown,
      // this proves the empty-list guard comes before the save dialog.
      zun::DialogSeam::QueueFiles({"/home/ana/joined.mp4"});
      return w.Button22;
    };

    QTest::newRow("watermark, no source") << watermark << "watVideo"
                                          << "" << false;
    QTest::newRow("watermark, no destination") << watermark << "watVideoSalvar"
                                               << "" << false;
    QTest::newRow("watermark, no image") << watermark << "watWatermark"
                                         << "" << false;
    QTest::newRow("noise removal, no source") << noise << "videoSrc"
                                              << "" << false;
    QTest::newRow("noise removal, no destination") << noise << "videoDest"
                                                   << "" << false;
    // An empty field name means no field is changed after the setup.
    QTest::newRow("join, empty list") << emptyList << ""
                                      << "" << false;
    // A single blank counts as filled: the guard lets the job start, so it does not trim the text.
    QTest::newRow("noise removal, source of one blank") << noise << "videoSrc"
                                                        << " " << true;
    QTest::newRow("watermark, source of one blank") << watermark << "watVideo"
                                                    << " " << true;
  }

  void Guards() {
    QFETCH(Setup, setup);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, runs);

    auto w = NewWindow();
    QPushButton* start = setup(*w);
    // Applied after the setup, so it overrides the value the setup filled in.
    if (!field.isEmpty()) w->findChild<QLineEdit*>(field)->setText(value);
    const QString status = w->statusText();
    start->click();

    QCOMPARE(!LoggedRuns().isEmpty(), runs);
    // Rows that ran stop here; the remaining checks cover only the blocked jobs.
    if (runs) return;
    // A blocked job is turned away silently: the status is unchanged and no message box or file
    // dialog appears.
    QCOMPARE(w->statusText(), status);
    QVERIFY(zun::DialogSeam::Messages().isEmpty());
    QVERIFY(zun::DialogSeam::FileDialogsShown().isEmpty());
  }
};

QTEST_MAIN(TestPageHandlers)
#include "test_page_handlers.moc"
