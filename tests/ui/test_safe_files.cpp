// How jobs end for the user's files, through the window with the real ffmpeg and sox: a confirmed
// replace really replaces, an unconfirmed one is asked first, a failure or a cancel leaves the old
// file byte for byte and no junk, a job never deletes what it reads, a swapped work directory is
// not written into, and "finished" is said only over a whole result.
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "support/media.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/paths.h"

using zun::TfrmZunVDT;
using namespace zun::testmedia;

namespace {

// Length of the short clip and both short WAVs. A new result counts as whole only within 0.2 s of
// this, and a join of two clips within 0.3 s of twice this.
constexpr double kSeconds = 3.0;
// Long enough that sox is still writing when a cancel or a kill from outside lands.
constexpr double kLongSeconds = 120.0;
// The clip and the watermark PNG are both made at this size.
constexpr int kWidth = 160;
constexpr int kHeight = 120;
// Planted at a destination before a case, and at the link target in the swapped-directory case;
// Dest::Old compares against it byte for byte. Its size also tells the cancel timer that the file
// now holds something else.
const QByteArray kOld = "the user's only copy\n";

// Worked out by Ending from the status text and the tool log, not reported by the window.
enum class End { Finished, Failed, Cancelled, NothingRan };
// What the destination holds afterwards.
enum class Dest { Old, New, Missing };

// Made once in initTestCase and shared read-only by every case, so a job that deleted its input
// would break the cases after it.
struct Files {
  QString clip, wav, longWav, png, notPng;
};

// Fills in a page for one case and returns the start button; `dest` is the destination path.
using Setup = std::function<QPushButton*(TfrmZunVDT&, const Files&, const QString& dest)>;

// True only if the open succeeded and every byte was written; a short write counts as failure.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every entry under `dir`, hidden ones included.
QStringList Entries(const QString& dir) {
  QStringList names;
  // Subdirectories and hidden entries are included, so a leftover dot-file or a folder's contents
  // shows up. The sorted relative paths compare as plain lists.
  QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) names << QDir(dir).relativeFilePath(it.next());
  names.sort();
  return names;
}

// The process of ours whose program is `name`, if one runs.
pid_t ChildNamed(const QByteArray& name) {
  // Each /proc/<pid>/stat reads "pid (name) state ppid ...". The name is taken between the first
  // '(' and the last ')' because it may itself hold spaces or parentheses. After ") ", field 0 is
  // the state and field 1 the parent pid, so only a direct child of this test matches. Entries
  // without a readable stat file are skipped.
  const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
  for (const QString& pid : pids) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    const int open = line.indexOf('(');
    const int close = line.lastIndexOf(')');
    if (open < 0 || close < 0 || line.mid(open + 1, close - open - 1) != name) continue;
    const QList<QByteArray> rest = line.mid(close + 2).split(' ');
    if (rest.size() > 1 && rest[1].toInt() == getpid()) return pid.toInt();
  }
  // 0 means none was found. The caller tests it before kill, because pid 0 would signal the whole
  // process group.
  return 0;
}

QPushButton* WatermarkConfirmed(TfrmZunVDT& w, const Files& f, const QString& dest) {
  w.watVideo->setText(f.clip);
  w.watWatermark->setText(f.png);
  // Queued as the file picked in the dialog that Button8 opens, so no replace question is expected
  // later and the case's answer is 0.
  zun::DialogSeam::QueueFiles({dest});  // chosen in "Save as...", which asked to replace
  w.Button8->click();
  return w.btWatermarka;
}

QPushButton* WatermarkTyped(TfrmZunVDT& w, const Files& f, const QString& dest) {
  w.watVideo->setText(f.clip);
  w.watWatermark->setText(f.png);
  // Typed straight into the field, so nothing has confirmed the replace yet and the window has to
  // ask.
  w.watVideoSalvar->setText(dest);
  return w.btWatermarka;
}

// Shared by the noise cases. "Delete" is ticked, so every such case expects an empty work
// directory afterwards. The start button is returned unclicked.
QPushButton* NoiseAudio(TfrmZunVDT& w, const QString& source, const QString& dest) {
  w.videoSrc->setText(source);
  w.videoDest->setText(dest);
  w.noiseEhAudio->setChecked(true);
  w.chkDeletaTemporarios->setChecked(true);
  return w.Button3;
}

QPushButton* NoiseAudioTyped(TfrmZunVDT& w, const Files& f, const QString& dest) {
  return NoiseAudio(w, f.wav, dest);
}

QPushButton* NoiseAudioBadAmount(TfrmZunVDT& w, const Files& f, const QString& dest) {
  // A reduction amount that is not a number, so the sox step fails and the last message is
  // expected to mention sox.
  w.valorReducao->setText(QStringLiteral("lots"));
  return NoiseAudio(w, f.wav, dest);
}

QPushButton* NoiseVideoBadAmount(TfrmZunVDT& w, const Files& f, const QString& dest) {
  w.valorReducao->setText(QStringLiteral("lots"));
  QPushButton* start = NoiseAudio(w, f.clip, dest);
  // Set after NoiseAudio, which ticks the audio choice.
  w.noiseEhVideo->setChecked(true);
  return start;
}

QPushButton* NoiseAudioLong(TfrmZunVDT& w, const Files& f, const QString& dest) {
  return NoiseAudio(w, f.longWav, dest);
}

QPushButton* NoiseSampleAfterEnd(TfrmZunVDT& w, const Files& f, const QString& dest) {
  // A start one minute into a three-second file gives an empty noise sample, which must fail
  // rather than finish.
  w.tempoStartRuido->setText(QStringLiteral("00:01:00"));
  return NoiseAudio(w, f.wav, dest);
}

}  // namespace

// QTest columns can hold only registered metatypes.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(End)
Q_DECLARE_METATYPE(Dest)

class TestSafeFiles : public QObject {
  Q_OBJECT

  QTemporaryDir root_;
  // Paths of the media made in initTestCase.
  Files files_;
  QString out_;   // destinations go here, ending "/"
  QString work_;  // the window's work directory, ending "/"
  // Non-empty only while the full-disk case has a tmpfs mounted; cleanup unmounts it.
  QString mount_;
  // Counts windows so each one gets a fresh, empty work directory.
  int windows_ = 0;

  std::unique_ptr<TfrmZunVDT> NewWindow() {
    work_ = root_.filePath(QStringLiteral("work%1/").arg(++windows_));
    // Made before the window with mode 0700 (less any umask). A failure, such as the directory
    // already existing, returns nullptr, which every caller checks with QVERIFY.
    if (mkdir(zun::ToPath(work_).c_str(), 0700) != 0) return nullptr;
    return std::make_unique<TfrmZunVDT>(zun::StartupValues{zun::ToPath(work_), zun::ToolPaths{}});
  }

  static QString LastMessage() {
    const auto& messages = zun::DialogSeam::Messages();
    // Empty when no message was shown.
    return messages.isEmpty() ? QString() : messages.last().text;
  }

  static End Ending(const TfrmZunVDT& w) {
    const QString status = w.statusText();
    // The status suffixes are checked first. A run that neither failed nor was cancelled counts as
    // NothingRan only if the tool log is empty, for example after a No to the replace question.
    if (status.endsWith(QStringLiteral(": failed."))) return End::Failed;
    if (status.endsWith(QStringLiteral(": cancelled."))) return End::Cancelled;
    if (w.toolLog().entries().empty()) return End::NothingRan;
    return End::Finished;
  }

 private slots:
  void initTestCase() {
    QVERIFY2(root_.isValid(), qPrintable(root_.errorString()));
    // Enabled once for the whole run; init resets its queues and messages per case.
    zun::DialogSeam::Enable();
    files_.clip = root_.filePath("clip.mp4");
    files_.wav = root_.filePath("talk.wav");
    files_.longWav = root_.filePath("lecture.wav");
    files_.png = root_.filePath("logo.png");
    files_.notPng = root_.filePath("logo.txt");
    // LastError supplies the reason when making test media fails.
    QVERIFY2(MakeNoisyClip(files_.clip, kSeconds, kWidth, kHeight), qPrintable(LastError()));
    QVERIFY2(MakeNoisyWav(files_.wav, kSeconds), qPrintable(LastError()));
    QVERIFY2(MakeNoisyWav(files_.longWav, kLongSeconds), qPrintable(LastError()));
    QVERIFY2(MakeWatermarkPng(files_.png, kWidth, kHeight), qPrintable(LastError()));
    QVERIFY2(MakeNotMedia(files_.notPng), qPrintable(LastError()));
  }

  void init() {
    zun::DialogSeam::Reset();
    // One output folder per data row, named after its tag with spaces made underscores, e.g.
    // "out_typed_existing_destination,_No/". Cases without data rows share "out_/".
    out_ = root_.filePath(QStringLiteral("out_%1/").arg(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(QDir().mkpath(out_));
  }

  void cleanup() {
    // MNT_DETACH unmounts even if something still holds the mount open. Clearing mount_ keeps the
    // next case from trying again.
    if (!mount_.isEmpty()) umount2(zun::ToPath(mount_).c_str(), MNT_DETACH);
    mount_.clear();
  }

  // Each case: the destination, if it is there before, holds kOld.
  void endings_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("destName");
    QTest::addColumn<bool>("destExists");
    QTest::addColumn<int>("answer");  // to a question about replacing; 0: none expected
    QTest::addColumn<bool>("cancelWhileWriting");
    QTest::addColumn<End>("end");
    QTest::addColumn<Dest>("dest");
    QTest::addColumn<QString>("message");  // a part of the last message; empty: none

    // Buttons are stored as ints. 0 is QMessageBox::NoButton, which stands for no question
    // expected.
    const int no = QMessageBox::No;
    const int yes = QMessageBox::Yes;
    QTest::newRow("confirmed replace really replaces")
        << Setup(WatermarkConfirmed) << "clip_marked.mp4" << true << 0 << false << End::Finished
        << Dest::New << QString();
    QTest::newRow("typed existing destination, No")
        << Setup(WatermarkTyped) << "clip_marked.mp4" << true << no << false << End::NothingRan
        << Dest::Old << "The old file is kept until the new one is complete.";
    QTest::newRow("derived existing destination, Yes")
        << Setup(NoiseAudioTyped) << "talk_ZunNR.wav" << true << yes << false << End::Finished
        << Dest::New << QString();
    QTest::newRow("failed step keeps the old file")
        << Setup(NoiseAudioBadAmount) << "talk_ZunNR.wav" << true << yes << false << End::Failed
        << Dest::Old << "sox";
    QTest::newRow("failed step leaves no new file")
        << Setup(NoiseVideoBadAmount) << "clip_ZunNR.mp4" << false << 0 << false << End::Failed
        << Dest::Missing << "sox";
    // Replacing is answered Yes, then the job is cancelled mid-write; the old bytes must survive.
    QTest::newRow("cancel while writing keeps the old file")
        << Setup(NoiseAudioLong) << "lecture_ZunNR.wav" << true << yes << true << End::Cancelled
        << Dest::Old << QString();
    QTest::newRow("empty noise sample is a failure")
        << Setup(NoiseSampleAfterEnd) << "talk_ZunNR.wav" << false << 0 << false << End::Failed
        << Dest::Missing << "the noise sample is empty";
  }

  void endings() {
    QFETCH(Setup, setup);
    QFETCH(QString, destName);
    QFETCH(bool, destExists);
    QFETCH(int, answer);
    QFETCH(bool, cancelWhileWriting);
    QFETCH(End, end);
    QFETCH(Dest, dest);
    QFETCH(QString, message);
    const QString destPath = out_ + destName;
    if (destExists) QVERIFY(WriteFile(destPath, kOld));
    auto window = NewWindow();
    QVERIFY(window);
    // Queued before setup and the click, so the first question the window asks gets this answer.
    if (answer != 0) zun::DialogSeam::QueueButton(static_cast<QMessageBox::StandardButton>(answer));
    QPushButton* start = setup(*window, files_, destPath);

    QTimer cancel;
    if (cancelWhileWriting) {
      // As soon as the new file holds something: a partial result is what must not win.
      connect(&cancel, &QTimer::timeout, window.get(), [&] {
        // Fires only once the destination is non-empty and no longer the size of kOld, i.e. the
        // new partial result has started to land there.
        if (QFileInfo(destPath).size() > 0 && QFileInfo(destPath).size() != kOld.size())
          window->RequestCancel();
      });
      // Polled every 2 ms; it can fire only while click() is still running the job, and it is
      // stopped right after click() returns.
      cancel.start(2);
    }
    start->click();
    cancel.stop();

    QCOMPARE(Ending(*window), end);
    const auto& messages = zun::DialogSeam::Messages();
    // When an answer was queued, the first message must be the replace question with its promise
    // about the old file.
    if (answer != 0)
      QVERIFY2(!messages.isEmpty() && messages.first().text.endsWith("already exists. Replace it?"
                                                                     "\n\nThe old file is kept "
                                                                     "until the new one is "
                                                                     "complete."),
               qPrintable(LastMessage()));
    // With no expected message, the only message allowed is the replace question, if one was
    // asked: a count of 1 or 0.
    if (message.isEmpty())
      QVERIFY2(messages.size() == (answer != 0 ? 1 : 0), qPrintable(LastMessage()));
    else
      QVERIFY2(LastMessage().contains(message), qPrintable(LastMessage()));
    switch (dest) {
      case Dest::Old:
        QCOMPARE(FileBytes(destPath), kOld);
        break;
      case Dest::New: {
        // A whole result is checked by its length, so a file cut short would fail here even though
        // it exists.
        const auto seconds = DurationSeconds(destPath);
        QVERIFY2(seconds, qPrintable(LastError()));
        QVERIFY2(qAbs(*seconds - kSeconds) < 0.2, qPrintable(QString::number(*seconds)));
        break;
      }
      case Dest::Missing:
        QVERIFY(!QFileInfo::exists(destPath));
        break;
    }
    // Nothing of ours beside the destination, and no work file left ("delete" is ticked).
    QCOMPARE(Entries(out_), dest == Dest::Missing ? QStringList{} : QStringList{destName});
    QCOMPARE(Entries(work_), QStringList{});
  }

  // A failed watermark step of a join leaves no intermediate behind that would stop later joins.
  void failedJoinLeavesNothing() {
    auto window = NewWindow();
    QVERIFY(window);
    const QString dest = out_ + "joined.mp4";
    window->joinVideosList->addItems({files_.clip, files_.clip});
    window->chkJoinWatermarka->setChecked(true);
    // A text file as the watermark makes the watermark step of the join fail.
    window->joinAddWatermark->setText(files_.notPng);
    // QMessageBox::Open stands for "Join anyway", in case a check before the join asks.
    zun::DialogSeam::QueueButton(QMessageBox::Open);  // "Join anyway", should the check ask
    zun::DialogSeam::QueueFiles({dest});
    window->Button22->click();
    QCOMPARE(Ending(*window), End::Failed);
    QCOMPARE(Entries(out_), QStringList{});
    QCOMPARE(Entries(work_), QStringList{});

    // Clears the first run's messages and queues, so the empty-messages check below sees only the
    // second run.
    zun::DialogSeam::Reset();
    window->joinAddWatermark->setText(files_.png);
    zun::DialogSeam::QueueFiles({dest});
    window->Button22->click();
    QVERIFY2(zun::DialogSeam::Messages().isEmpty(), qPrintable(LastMessage()));
    const auto seconds = DurationSeconds(dest);
    QVERIFY2(seconds, qPrintable(LastError()));
    // Twice the clip's length shows that both clips went into the join.
    QVERIFY(qAbs(*seconds - 2 * kSeconds) < 0.3);
    QCOMPARE(Entries(work_), QStringList{});
  }

  // Work files kept from one run are not the next run's source: the run would delete it first.
  void keptWorkFileIsNotASource() {
    auto window = NewWindow();
    QVERIFY(window);
    NoiseAudio(*window, files_.clip, out_ + "clip_ZunNR.mp4");
    window->noiseEhVideo->setChecked(true);
    // Unticked, so the first run keeps somtemplimpo.wav in the work directory for the second run
    // to pick as its source.
    window->chkDeletaTemporarios->setChecked(false);
    window->Button3->click();
    QCOMPARE(Ending(*window), End::Finished);
    const QString kept = work_ + "somtemplimpo.wav";
    const QByteArray keptBytes = FileBytes(kept);
    QVERIFY(!keptBytes.isEmpty());

    const std::size_t runs = window->toolLog().entries().size();
    window->videoSrc->setText(kept);
    window->videoDest->setText(out_ + "again.wav");
    window->noiseEhAudio->setChecked(true);
    window->Button3->click();
    // An unchanged tool-log size shows that no tool ran at all; the window refused before
    // starting.
    QCOMPARE(window->toolLog().entries().size(), runs);
    QVERIFY2(LastMessage().contains(kept) && LastMessage().contains("work files"),
             qPrintable(LastMessage()));
    QCOMPARE(FileBytes(kept), keptBytes);
  }

  // Someone renames the work directory away and plants a look-alike with a link to a file of
  // the user's in it: the job must not write through the link.
  void swappedWorkDirIsNotUsed() {
    auto window = NewWindow();
    QVERIFY(window);
    const QString precious = root_.filePath("precious.txt");
    QVERIFY(WriteFile(precious, kOld));
    // The path without its trailing slash, so rename moves the directory itself.
    const QString plain = work_.chopped(1);
    QVERIFY(QDir().rename(plain, plain + ".moved"));
    QCOMPARE(mkdir(zun::ToPath(plain).c_str(), 0700), 0);
    // chmod after mkdir, because the umask can strip bits from mkdir's mode. 0777 makes the
    // look-alike writable by anyone.
    QCOMPARE(chmod(zun::ToPath(plain).c_str(), 0777), 0);
    // The link carries the name of a work file the noise job writes, and it points at the user's
    // file.
    QVERIFY(QFile::link(precious, work_ + "somRuidoPerfil.prof"));

    NoiseAudio(*window, files_.wav, out_ + "talk_ZunNR.wav")->click();
    QCOMPARE(Ending(*window), End::Finished);
    QCOMPARE(FileBytes(precious), kOld);
    // The window must have moved to another work directory, one that exists.
    QVERIFY(zun::FromPath(window->TempDir) != work_);
    QVERIFY(QFileInfo(zun::FromPath(window->TempDir)).isDir());
  }

  // "finished" only over a whole result: sox stopped from outside ends with status 0 over a cut
  // result, and a full disk makes sox end well after a failed write.
  void cutShortResultsFail_data() {
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("message");
    QTest::newRow("sox stopped from outside") << false << "cut short";
    QTest::newRow("full disk") << true << "No space left on device";
  }

  void cutShortResultsFail() {
    QFETCH(bool, fullDisk);
    QFETCH(QString, message);
    QString outDir = out_;
    if (fullDisk) {
      // Mounting needs root, so the full-disk row is skipped otherwise.
      if (geteuid() != 0) QSKIP("mounting a small file system needs root");
      mount_ = out_ + "small";
      QVERIFY(QDir().mkpath(mount_));
      // 128 KiB of tmpfs, meant to run out while sox writes.
      if (mount("tmpfs", zun::ToPath(mount_).c_str(), "tmpfs", 0, "size=128k") != 0)
        QSKIP("no tmpfs mount here");
      outDir = mount_ + "/";
    }
    auto window = NewWindow();
    QVERIFY(window);
    const QString dest = outDir + "result.wav";
    // The full-disk row needs no kill; the lack of space is what cuts the result short.
    NoiseAudio(*window, fullDisk ? files_.wav : files_.longWav, dest);

    QTimer killer;
    connect(&killer, &QTimer::timeout, window.get(), [&] {
      // Waits until sox has written something, so the cut comes mid-write. The signal repeats
      // every 2 ms until click() returns.
      if (QFileInfo(dest).size() == 0) return;
      if (const pid_t sox = ChildNamed("sox")) kill(sox, SIGTERM);
    });
    if (!fullDisk) killer.start(2);
    window->Button3->click();
    killer.stop();

    QCOMPARE(Ending(*window), End::Failed);
    QVERIFY2(LastMessage().contains(message), qPrintable(LastMessage()));
    // A cut result must not be left at the destination.
    QVERIFY(!QFileInfo::exists(dest));
    QCOMPARE(Entries(work_), QStringList{});
  }

  // A dropped name that is not UTF-8 is the file processed, not a file named like its text.
  void droppedBytesAreTheFileProcessed() {
    const std::string dir = zun::ToPath(out_);
    // \377 is not valid UTF-8, so this name cannot survive a round trip through text.
    const std::string source = dir + "bad\377.mp4";
    // EF BF BD is U+FFFD, the character a lossy decoding puts in place of the bad byte.
    const std::string decoy = dir + "bad\xEF\xBF\xBD.mp4";  // the name through text
    // QFile::copy takes a text name, so the clip is copied to a name text can express and then
    // renamed by bytes. The decoy is then refilled with non-media, so a job that used the text
    // name would fail.
    QVERIFY(QFile::copy(files_.clip, zun::FromPath(decoy)));
    QCOMPARE(rename(decoy.c_str(), source.c_str()), 0);
    QVERIFY(MakeNotMedia(zun::FromPath(decoy)));
    auto window = NewWindow();
    QVERIFY(window);

    QMimeData data;
    // The bytes are percent-encoded with '/' left as is, so the URL carries the exact name.
    data.setUrls({QUrl::fromEncoded(QByteArray("file://") +
                                    QByteArray::fromStdString(source).toPercentEncoding("/"))});
    const QPoint at(window->watVideo->width() / 2, window->watVideo->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The enter event comes before the drop, the order a real drag delivers them in.
    QApplication::sendEvent(window->watVideo, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->watVideo, &drop);
    QVERIFY(drop.isAccepted());
    window->watWatermark->setText(files_.png);
    window->btWatermarka->click();

    QCOMPARE(Ending(*window), End::Finished);
    bool watermarked = false;
    // Some ffmpeg run must have received the source's exact bytes as an argument.
    for (const auto& entry : window->toolLog().entries())
      watermarked |= entry.argv.front() == zun::ToolPaths{}.ffmpeg &&
                     std::find(entry.argv.begin(), entry.argv.end(), source) != entry.argv.end();
    QVERIFY(watermarked);
    struct stat st;
    // The output name is derived from the byte name too, with \377 kept as is.
    QCOMPARE(::stat((dir + "bad\377_watermark.mp4").c_str(), &st), 0);
  }
};

QTEST_MAIN(TestSafeFiles)
#include "test_safe_files.moc"
