// The join's inputs: checked with the probe helper before a join, edited in the
// list (also while they are being checked), and files dropped from a file
// manager onto the list and the path fields.
#include <sys/stat.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "support/fake_tool_log.h"
#include "support/media.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/progress_panel.h"

using zun::DialogSeam;
using zun::TfrmZunVDT;

// A probe helper that stalls or crashes on files so named (fixtures/fake_probe.c).
const QString kFakeProbe = QStringLiteral(ZUN_FIXTURE_DIR "/fake_probe");
// The build's probe helper, used by MakeWindow unless a test passes another path; HelperStarts
// matches logged runs against whichever path the window was given.
const QString kRealProbe = QStringLiteral(ZUN_PROBE_PATH);

// What is done to the list while its videos are being checked.
enum class Edit { Clear, DeleteFirst, MoveLastToFirst, DropMore };
// Needed so that Edit can be a QTest data column, through addColumn<Edit> and QFETCH in
// editsDuringCheck.
Q_DECLARE_METATYPE(Edit)

namespace {

// Sends a drag carrying these local files to `target`, then drops it there.
bool DropFiles(QWidget* target, const QStringList& files) {
  // The mime data lives on the stack and both events only borrow it; sendEvent is synchronous, so
  // it outlives both deliveries.
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& file : files) urls << QUrl::fromLocalFile(file);
  data.setUrls(urls);
  // The centre of the target. The enter event takes an integer point and the drop a floating one,
  // hence the two forms of the same spot.
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  // A real drag only drops where the enter event was accepted, so the drop is not sent and false
  // is returned. True therefore means both events were accepted.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

// The paths the list shows, in row order, for comparing against the order a test expects.
QStringList ListTexts(const TfrmZunVDT& window) {
  QStringList texts;
  for (int i = 0; i < window.joinVideosList->count(); ++i)
    texts << window.joinVideosList->item(i)->text();
  return texts;
}

// What each row shows under kInfoRole. The tests read an empty string as not checked yet, and
// texts starting with "not" as a failed check.
QStringList InfoTexts(const TfrmZunVDT& window) {
  QStringList texts;
  for (int i = 0; i < window.joinVideosList->count(); ++i)
    texts << window.joinVideosList->item(i)->data(zun::JoinList::kInfoRole).toString();
  return texts;
}

// Runs `action` once, at the first turn of the event loop: inside the check
// that the caller is about to start.
void DuringCheck(std::function<void()> action) {
  // A zero delay runs the action the first time the event loop turns again. The caller then starts
  // a check that runs the loop while it waits, so the action lands inside that check;
  // editsDuringCheck confirms this through jobRunning. qApp as context keeps the timer bound to
  // the application, not to a window.
  QTimer::singleShot(0, qApp, std::move(action));
}

}  // namespace

// Every test builds its own window, but all of them share the media made once in initTestCase and
// the fake tool log reset in init.
class TestJoinInputs : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // Ends in a slash, so Media("a.mp4") is a plain concatenation.
  QString media_;
  // Where the fake tools append each run's argv; handed to them through ZUN_FAKE_LOG in init.
  QString log_;

  QString Media(const char* name) const { return media_ + QString::fromLatin1(name); }

  // The window's work directory lies under the temporary directory. The two fake tool paths make
  // jobs write their argv into the log instead of doing real work, the third slot gets the test
  // media's ffprobe, and the fourth the probe helper under test.
  std::unique_ptr<TfrmZunVDT> MakeWindow(const QString& probe = kRealProbe) {
    return std::make_unique<TfrmZunVDT>(zun::StartupValues{
        (dir_.path() + QStringLiteral("/work/")).toStdString(),
        zun::ToolPaths{zun::FakeToolPath(), zun::FakeToolPath(), zun::testmedia::kFfprobe,
                       probe.toStdString()}});
  }

  // Forty distinct files, enough for a check to take a while.
  QStringList ManyClips() const {
    // Forty copies of a.mp4 under distinct names, so each is its own row, and each should check as
    // "0:02  160x120".
    QStringList clips;
    for (int i = 0; i < 40; ++i) clips << media_ + QStringLiteral("many/clip%1.mp4").arg(i);
    return clips;
  }

  // Counts launches of the helper by comparing argv[0] of every entry in the window's own tool log
  // with the probe path. probeLimits expects 1 where one run covered all three files, and 2 in the
  // rows where the fake probe crashes or stalls on the middle one.
  static int HelperStarts(const TfrmZunVDT& window, const QString& probe) {
    int starts = 0;
    for (const auto& entry : window.toolLog().entries())
      if (entry.argv.front() == probe.toStdString()) ++starts;
    return starts;
  }

  // The join's argv (after the program) as the fake ffmpeg recorded it.
  QStringList JoinWords() const {
    // Each run is the argv of one fake tool start, in the order the runs happened.
    const auto runs = zun::ReadFakeToolLog(log_.toStdString());
    // With no run, value(n) on the result gives an empty string, so a comparison fails clearly
    // instead of indexing out of range.
    if (runs.empty()) return {};
    QStringList words;
    // The last run is taken as the join, and index 0 (the program) is skipped. For a join of a.mp4
    // and big.mp4, the words start "-i", a.mp4, "-i", big.mp4, so value(3) is the second input.
    for (std::size_t i = 1; i < runs.back().size(); ++i)
      words << QString::fromStdString(runs.back()[i]);
    return words;
  }

 private slots:
  // Runs once. Every clip, pipe, folder and empty file the tests use is made here, under one
  // temporary directory.
  void initTestCase() {
    // From here on, message boxes and file dialogs take answers queued with QueueButton and
    // QueueFiles and are recorded, instead of waiting for a user.
    DialogSeam::Enable();
    QVERIFY(dir_.isValid());
    media_ = dir_.path() + QStringLiteral("/media/");
    QVERIFY(QDir().mkpath(media_));
    QVERIFY(QDir().mkpath(dir_.path() + QStringLiteral("/work")));
    using namespace zun::testmedia;
    // Two seconds at 160x120, which the list shows as "0:02  160x120"; b.mkv runs three seconds
    // and so shows "0:03".
    QVERIFY2(MakeNoisyClip(Media("a.mp4"), 2, 160, 120), qPrintable(LastError()));
    QVERIFY2(MakeNoisyClip(Media("b.mkv"), 3, 160, 120), qPrintable(LastError()));
    // The only clip of another size, which gives the "different sizes" row its "320x240" reason.
    QVERIFY2(MakeNoisyClip(Media("big.mp4"), 2, 320, 240), qPrintable(LastError()));
    QVERIFY2(MakeClipNoAudio(Media("mute.mp4"), 2, 160, 120), qPrintable(LastError()));
    QVERIFY2(MakeClipAudioFirst(Media("soundfirst.mkv"), 2, 160, 120), qPrintable(LastError()));
    // Carries a video extension but cannot be read as media, so the list shows "not a video".
    QVERIFY2(MakeNotMedia(Media("notes.mp4")), qPrintable(LastError()));
    QVERIFY(QDir().mkpath(media_ + QStringLiteral("many")));
    // The copies have distinct paths, so a list of them is never made of duplicates.
    for (const QString& clip : ManyClips()) QVERIFY(QFile::copy(Media("a.mp4"), clip));
    // A named pipe under a video name; the FIFO row expects the helper to report it as not a
    // regular file rather than try to read it.
    QVERIFY(::mkfifo(QFile::encodeName(Media("fifo.mp4")).constData(), 0600) == 0);
    // A directory with a video name, for the "folder" row.
    QVERIFY(QDir().mkpath(Media("folder.mp4")));
    // Empty files for the fake probe rows, where only the middle name (crash or hang) makes the
    // fake probe misbehave.
    for (const char* name : {"one.mp4", "two.mp4"}) {
      QFile file(Media(name));
      // Opening for writing creates the empty file; it closes when the QFile leaves scope.
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    log_ = dir_.path() + QStringLiteral("/fake.log");
  }

  // Runs before each test function, and before each data row.
  void init() {
    DialogSeam::Reset();
    // Each test then sees only its own runs; a test that joins nothing reads an empty log.
    QFile::remove(log_);
    // The fake tools run as separate processes, so the log path reaches them through the
    // environment.
    qputenv("ZUN_FAKE_LOG", log_.toLocal8Bit());
    qputenv("ZUN_FAKE_TOUCH_LAST", "1");  // the join's destination, looked at when it ends
  }

  // Each row lists the files for the join, the files the warning must name, and for each named
  // file a word from its line of the warning.
  void probeFindsWhatBreaksTheJoin_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("named");    // files the message must name
    QTest::addColumn<QStringList>("reasons");  // and why, in the same order
    // A good list gets no warning, and the save dialog is answered, so the join runs.
    QTest::newRow("good pair") << QStringList{"a.mp4", "b.mkv"} << QStringList{} << QStringList{};
    QTest::newRow("different sizes") << QStringList{"a.mp4", "big.mp4"} << QStringList{"big.mp4"}
                                     << QStringList{"320x240"};
    QTest::newRow("no sound") << QStringList{"a.mp4", "mute.mp4"} << QStringList{"mute.mp4"}
                              << QStringList{"has no sound"};
    QTest::newRow("sound first") << QStringList{"soundfirst.mkv", "a.mp4"}
                                 << QStringList{"soundfirst.mkv"}
                                 << QStringList{"first stream is audio"};
    QTest::newRow("not media") << QStringList{"a.mp4", "notes.mp4"} << QStringList{"notes.mp4"}
                               << QStringList{"cannot be read"};
    // mute.mp4 and big.mp4 both have problems, and a.mp4 between them must not be named; the
    // reasons follow the order of the named files.
    QTest::newRow("two at once") << QStringList{"mute.mp4", "a.mp4", "big.mp4"}
                                 << QStringList{"mute.mp4", "big.mp4"}
                                 << QStringList{"has no sound", "320x240"};
  }

  // Adds the files (which checks them), then presses the join button and looks at the warning or
  // the join that follows.
  void probeFindsWhatBreaksTheJoin() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, named);
    QFETCH(QStringList, reasons);
    auto window = MakeWindow();
    QStringList paths;
    for (const QString& f : files) paths << media_ + f;
    // Adding checks the files at once, so the list already holds what the join check finds.
    window->AddJoinVideos(paths);
    // The user stops at the warning; a good list goes straight to the save dialog.
    DialogSeam::QueueButton(QMessageBox::Cancel);
    // Used only when no warning comes first; after a Cancel it stays unused.
    DialogSeam::QueueFiles({media_ + QStringLiteral("joined.mp4")});
    // The join button, which checks the list again before asking where to save.
    window->Button22->click();

    const auto& messages = DialogSeam::Messages();
    if (named.isEmpty()) {
      QVERIFY(messages.isEmpty());
      // No warning, so exactly one tool ran: the join itself.
      QCOMPARE(zun::ReadFakeToolLog(log_.toStdString()).size(), std::size_t{1});
      return;
    }
    // One warning covers all problems, as the "two at once" row shows.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].icon, QMessageBox::Warning);
    const QString text = messages[0].text;
    for (int i = 0; i < named.size(); ++i) {
      // Everything after the first "path: ", up to the end of that line. From "…/big.mp4: 320x240,
      // not 160x120\n…" this takes "320x240, not 160x120".
      const QString line = text.section(media_ + named[i] + QStringLiteral(": "), 1).section('\n', 0, 0);
      QVERIFY2(line.contains(reasons[i]), qPrintable(text));
    }
    // A file with no problem must not appear anywhere in the warning.
    for (const QString& f : files)
      if (!named.contains(f)) QVERIFY2(!text.contains(media_ + f), qPrintable(text));
    QVERIFY(zun::ReadFakeToolLog(log_.toStdString()).empty());  // nothing ran
    QVERIFY(DialogSeam::FileDialogsShown().isEmpty());
    QCOMPARE(ListTexts(*window), paths);  // the list is kept to be mended
  }

  // Answering the warning with its Open button ("Join anyway") runs the join with the list
  // unchanged.
  void goOnAnywayJoins() {
    auto window = MakeWindow();
    window->AddJoinVideos({Media("a.mp4"), Media("big.mp4")});
    DialogSeam::QueueButton(QMessageBox::Open);  // "Join anyway"
    DialogSeam::QueueFiles({Media("joined.mp4")});
    window->Button22->click();
    // Words 0 to 3 are "-i", a.mp4, "-i", big.mp4, so word 3 shows that the odd-sized file was
    // joined too, and in second place.
    QCOMPARE(JoinWords().value(3), Media("big.mp4"));
  }

  // Checked items keep the path as their text and show the check's result in a separate role.
  void probedItemsShowDurationAndSize() {
    auto window = MakeWindow();
    window->AddJoinVideos({Media("b.mkv"), Media("notes.mp4")});
    QCOMPARE(window->joinVideosList->item(0)->text(), Media("b.mkv"));
    QCOMPARE(window->joinVideosList->item(0)->data(zun::JoinList::kInfoRole).toString(),
             QStringLiteral("0:03  160x120"));
    QCOMPARE(window->joinVideosList->item(1)->data(zun::JoinList::kInfoRole).toString(),
             QStringLiteral("not a video"));
  }

  // Duplicates are allowed: a.mp4 is added twice and stays twice.
  void removeAndReorderChangeTheJoin() {
    auto window = MakeWindow();
    window->AddJoinVideos({Media("a.mp4"), Media("b.mkv"), Media("a.mp4")});
    // Delete removes the selected item only.
    window->joinVideosList->setCurrentRow(1);
    // Row 1 is b.mkv; Delete takes only that row and leaves both a.mp4 rows.
    QTest::keyClick(window->joinVideosList, Qt::Key_Delete);
    QCOMPARE(ListTexts(*window), (QStringList{Media("a.mp4"), Media("a.mp4")}));
    // A move within the list, as dragging an item does, sets the join order.
    window->AddJoinVideos({Media("b.mkv")});
    // The list is now a, a, b; row 2 (b.mkv) moved to the front gives b, a, a, which must be the
    // join's input order.
    window->joinVideosList->insertItem(0, window->joinVideosList->takeItem(2));
    DialogSeam::QueueFiles({Media("joined.mp4")});
    window->Button22->click();
    const QStringList words = JoinWords();
    // Each input is one "-i path" pair, so the first six words carry the whole order.
    QCOMPARE(words.mid(0, 6), (QStringList{"-i", Media("b.mkv"), "-i", Media("a.mp4"), "-i",
                                           Media("a.mp4")}));
    // Stream 0 and stream 1 of each of the three inputs, in input order, feed a concat with n=3,
    // one video and one audio output.
    QVERIFY(words.contains(QStringLiteral("[0:0] [0:1] [1:0] [1:1] [2:0] [2:1] concat=n=3:v=1:a=1 [v] [a]")));
  }

  void withoutTheProbeHelperTheJoinGoesOnUnchecked() {
    // A helper path that does not exist, so nothing can be checked.
    auto window = MakeWindow(QStringLiteral("/nonexistent/zun-probe"));
    window->AddJoinVideos({Media("notes.mp4")});
    DialogSeam::QueueFiles({Media("joined.mp4")});
    window->Button22->click();
    // Without a helper nothing is flagged, not even a file that is not media.
    QVERIFY(DialogSeam::Messages().isEmpty());
    // Word 1 is the first and only input.
    QCOMPARE(JoinWords().value(1), Media("notes.mp4"));
  }

  // Files that cannot be read, or that stall or crash the helper, are marked,
  // and every other file is still checked.
  void probeLimits_data() {
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("shown");  // what the list says of each
    QTest::addColumn<QString>("reason");     // why the join names the middle one
    QTest::addColumn<int>("starts");         // of the helper
    // What a.mp4, one.mp4 and two.mp4 show when checked. The fake probe reports the empty files
    // the same way.
    const QString good = QStringLiteral("0:02  160x120");
    QTest::newRow("FIFO") << kRealProbe << QStringList{"a.mp4", "fifo.mp4", "b.mkv"}
                          << QStringList{good, "not a file", "0:03  160x120"}
                          << "not a regular file" << 1;
    QTest::newRow("folder") << kRealProbe << QStringList{"a.mp4", "folder.mp4", "a.mp4"}
                            << QStringList{good, "not a file", good} << "not a regular file" << 1;
    // gone.mp4 is never created; the list says "not found", and the join's warning gives the
    // system's "No such file" text.
    QTest::newRow("missing") << kRealProbe << QStringList{"a.mp4", "gone.mp4", "a.mp4"}
                             << QStringList{good, "not found", good} << "No such file" << 1;
    // A crash on the middle file costs a second helper start, and the third file is still checked.
    QTest::newRow("crash") << kFakeProbe << QStringList{"one.mp4", "crash.mp4", "two.mp4"}
                           << QStringList{good, "not a video", good} << "made the probe fail"
                           << 2;
    QTest::newRow("stall") << kFakeProbe << QStringList{"one.mp4", "hang.mp4", "two.mp4"}
                           << QStringList{good, "not readable in time", good}
                           << "not readable in time" << 2;
  }

  // Adds the three files, checks each row's text and the helper start count, then tries the join
  // and reads why the middle file is named.
  void probeLimits() {
    QFETCH(QString, probe);
    QFETCH(QStringList, files);
    QFETCH(QStringList, shown);
    QFETCH(QString, reason);
    QFETCH(int, starts);
    auto window = MakeWindow(probe);
    QStringList paths;
    for (const QString& f : files) paths << media_ + f;
    window->AddJoinVideos(paths);
    // The check after adding has finished by the time AddJoinVideos returns, so every row already
    // has its text.
    QCOMPARE(InfoTexts(*window), shown);
    QCOMPARE(HelperStarts(*window, probe), starts);

    // The user stops at the warning; no save dialog is queued, and none is needed.
    DialogSeam::QueueButton(QMessageBox::Cancel);
    window->Button22->click();
    QCOMPARE(DialogSeam::Messages().size(), 1);
    const QString text = DialogSeam::Messages()[0].text;
    // paths[1] is the middle file; only its line of the warning is searched for the reason.
    const QString line = text.section(paths[1] + QStringLiteral(": "), 1).section('\n', 0, 0);
    QVERIFY2(line.contains(reason), qPrintable(text));
    // After a cancelled join, the button is available again.
    QVERIFY(window->Button22->isEnabled());
  }

  // The list may change under a check, the one after adding videos and the
  // one before a join alike: the check follows its items wherever they go.
  void editsDuringCheck_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("joining");
    for (const bool joining : {false, true}) {
      const char* when = joining ? "joining" : "adding";
      QTest::addRow("clear, %s", when) << Edit::Clear << joining;
      QTest::addRow("delete, %s", when) << Edit::DeleteFirst << joining;
      QTest::addRow("move, %s", when) << Edit::MoveLastToFirst << joining;
      QTest::addRow("drop, %s", when) << Edit::DropMore << joining;
    }
  }

  // Runs one edit from inside a check, then checks that the list, each row's text and (when
  // joining) the join's inputs match what the edit left.
  void editsDuringCheck() {
    QFETCH(Edit, edit);
    QFETCH(bool, joining);
    auto window = MakeWindow();
    QStringList expected = ManyClips();
    // Rows added without a check, so the join's own check has all 40 to do. When adding, the list
    // starts empty.
    if (joining) window->joinVideosList->AddPaths(expected);  // not yet checked
    TfrmZunVDT* w = window.get();
    bool checking = false;
    // expected is captured by reference, so each edit updates the list the test will compare with.
    DuringCheck([&, w, edit] {
      // True only if the action really ran inside the check.
      checking = w->jobRunning();
      switch (edit) {
        case Edit::Clear:
          // The "Clear list" button.
          w->Button23->click();
          expected.clear();
          break;
        case Edit::DeleteFirst:
          w->joinVideosList->setCurrentRow(0);
          QTest::keyClick(w->joinVideosList, Qt::Key_Delete);
          expected.removeFirst();
          break;
        case Edit::MoveLastToFirst:
          // Moves the last row to the front while it may still be waiting to be checked; expected
          // gets the same move.
          w->joinVideosList->insertItem(0, w->joinVideosList->takeItem(w->joinVideosList->count() - 1));
          expected.prepend(expected.takeLast());
          break;
        case Edit::DropMore:
          // A drop onto the list's viewport during the check; the dropped b.mkv must end up
          // checked too.
          QVERIFY(DropFiles(w->joinVideosList->viewport(), {Media("b.mkv")}));
          expected << Media("b.mkv");
          break;
      }
    });
    DialogSeam::QueueFiles({Media("joined.mp4")});
    // The adding path passes a copy, because the action rewrites expected while AddJoinVideos is
    // still running with its argument.
    if (joining) window->Button22->click();
    else window->AddJoinVideos(QStringList(expected));

    // A check that ended before the event loop turned would make this test prove nothing.
    QVERIFY(checking);
    QCOMPARE(ListTexts(*window), expected);
    const QStringList shown = InfoTexts(*window);
    // Every row left must have a good result: moved rows kept theirs, and a dropped row was
    // checked as well.
    for (int i = 0; i < shown.size(); ++i)
      QVERIFY2(!shown[i].isEmpty() && !shown[i].startsWith(QStringLiteral("not")),
               qPrintable(QStringLiteral("%1: %2").arg(expected[i], shown[i])));
    if (!joining) return;
    // The join takes the list as it is once checked; an emptied one none at all.
    QVERIFY(DialogSeam::Messages().isEmpty());
    QStringList inputs;
    const QStringList words = JoinWords();
    // Collects the leading "-i path" pairs, stopping at the first other word. With a cleared list
    // no join runs, JoinWords is empty, and so are the inputs.
    for (int i = 0; i + 1 < words.size() && words[i] == QStringLiteral("-i"); i += 2)
      inputs << words[i + 1];
    QCOMPARE(inputs, expected);
  }

  // A check says what it does and can be stopped; afterwards the progress
  // panel shows nothing of it, nor of an earlier job.
  void checkShowsItsOwnProgress_data() {
    QTest::addColumn<bool>("joining");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("adding") << false << false;
    QTest::newRow("adding, cancelled") << false << true;
    QTest::newRow("joining") << true << false;
    QTest::newRow("joining, cancelled") << true << true;
  }

  // Leaves an earlier job's result in the progress panel, then checks what the panel shows during
  // a check and after it.
  void checkShowsItsOwnProgress() {
    QFETCH(bool, joining);
    QFETCH(bool, cancel);
    auto window = MakeWindow();
    // The window is shown so that isVisible says whether the panel's label and button are on
    // screen.
    window->show();
    // Found by object name, since the test has no other handle on these parts of the panel.
    auto* text = window->findChild<QLabel*>(QStringLiteral("progressText"));
    auto* button = window->findChild<QPushButton*>(QStringLiteral("cancelButton"));
    QVERIFY(text && button);
    // What an earlier job left there.
    zun::ProgressPanel* panel = window->progressPanel();
    // A three-step job run to its end, so the panel holds a finished job the check must not keep
    // showing.
    panel->StartJob(3);
    for (int i = 0; i < 3; ++i) panel->StartStep({});
    panel->Finish(zun::ProgressPanel::Outcome::Finished);

    const QStringList clips = ManyClips();
    // As in editsDuringCheck, the rows are added unchecked so the join's own check covers all 40.
    if (joining) window->joinVideosList->AddPaths(clips);
    QString during;
    bool cancelShown = false;
    TfrmZunVDT* w = window.get();
    DuringCheck([&, w, cancel] {
      during = text->text();
      cancelShown = button->isVisible() && button->isEnabled();
      // Cancels from inside the check, while its progress is on screen.
      if (cancel) button->click();
      (void)w;
    });
    DialogSeam::QueueFiles({Media("joined.mp4")});
    if (joining) window->Button22->click();
    else window->AddJoinVideos(clips);

    // For example "Checking videos 5 of 40": the count after "of" is the forty clips, and the
    // number before it is not pinned.
    QVERIFY2(during.startsWith(QStringLiteral("Checking videos ")) &&
                 during.endsWith(QStringLiteral(" of 40")),
             qPrintable(during));
    QVERIFY(cancelShown);
    if (cancel) {
      // After a cancel the panel hides its text and button; it neither keeps the check's text nor
      // brings back the earlier job's.
      QVERIFY(!text->isVisible());
      QVERIFY(!button->isVisible());
      QVERIFY(InfoTexts(*window).contains(QString()));  // not all were checked
      QVERIFY(DialogSeam::FileDialogsShown().isEmpty());  // nor joined
      QVERIFY(window->Button22->isEnabled());
      return;
    }
    // Not cancelled, so every row was checked.
    QVERIFY(!InfoTexts(*window).contains(QString()));
    // After a join the panel tells of the join; after adding, of nothing.
    if (joining) QVERIFY2(text->text().startsWith(QStringLiteral("Finished in ")), qPrintable(text->text()));
    else QVERIFY(!text->isVisible() && !button->isVisible());
  }

  // Dropped files are appended in the order dropped, after the rows already there.
  void dropsOnTheList() {
    auto window = MakeWindow();
    window->AddJoinVideos({Media("a.mp4")});
    QVERIFY(DropFiles(window->joinVideosList->viewport(), {Media("b.mkv"), Media("big.mp4")}));
    QCOMPARE(ListTexts(*window), (QStringList{Media("a.mp4"), Media("b.mkv"), Media("big.mp4")}));
  }

  // Dropping a file on the noise source acts as picking it with "Open file...": it replaces a
  // typed destination with one derived from the source.
  void dropOnASourceFieldActsAsOpenFile() {
    auto window = MakeWindow();
    window->videoDest->setText(QStringLiteral("typed.mp4"));
    // talk.WAV is never created; the drop only needs a local file URL.
    QVERIFY(DropFiles(window->videoSrc, {media_ + QStringLiteral("talk.WAV")}));
    QCOMPARE(window->videoSrc->text(), media_ + QStringLiteral("talk.WAV"));
    // The destination is the source's folder and base name plus "_ZunNR", with the extension in
    // lower case: talk.WAV gives talk_ZunNR.wav.
    QCOMPARE(window->videoDest->text(), media_ + QStringLiteral("talk_ZunNR.wav"));
    QVERIFY(window->noiseEhAudio->isChecked());
    // The save dialog is set to the wav suffix.
    QCOMPARE(window->janSave()->defaultSuffix(), QStringLiteral("wav"));

    // A video dropped on the watermark page's source field.
    QVERIFY(DropFiles(window->watVideo, {Media("b.mkv")}));
    // The base name plus "_watermark", always with .mp4: b.mkv gives b_watermark.mp4.
    QCOMPARE(window->watVideoSalvar->text(), media_ + QStringLiteral("b_watermark.mp4"));
    // The save dialog preselects that same derived name.
    QCOMPARE(window->janSave()->selectedFiles().value(0), media_ + QStringLiteral("b_watermark.mp4"));
  }

  // Fields that are not sources take the first of the dropped paths as their text and nothing
  // more.
  void dropOnOtherFieldsSetsTheirText() {
    auto window = MakeWindow();
    for (QLineEdit* field : {window->watVideoSalvar, window->watWatermark, window->videoDest,
                             window->joinAddWatermark}) {
      QVERIFY(DropFiles(field, {Media("a.mp4"), Media("b.mkv")}));
      QCOMPARE(field->text(), Media("a.mp4"));
    }
    // These drops fill in nothing else, unlike drops on a source field.
    QCOMPARE(window->watVideo->text(), QString());  // nothing derived from these drops
    QCOMPARE(window->videoSrc->text(), QString());
  }
};

// Builds the application and runs every private slot of TestJoinInputs as a test.
QTEST_MAIN(TestJoinInputs)
#include "test_join_inputs.moc"
