// The argument words each job hands to its tools, as the tools receive them, and what the status
// line shows while each tool runs. The jobs are started by clicking their buttons; the fake tool
// stands in for ffmpeg and sox under two names, so argv[0] tells which of them ran.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <utility>

#include "support/fake_tool_log.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/paths.h"

using zun::TfrmZunVDT;
using Runs = QList<QStringList>;
// Fills in the window for one case; a job then starts with the button it returns.
using Setup = std::function<QPushButton*(TfrmZunVDT&)>;
using Tweak = std::function<void(TfrmZunVDT&)>;
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Tweak)

namespace {

// Ending the window adds to the status text while a tool runs; the expected texts below are built
// from it rather than spelt out.
const QString kWarning = QString::fromUtf8(zun::kStatusWarning);
// Without ffprobe a join goes on unchecked, so the log holds only the jobs' own runs.
const QString kNoProbe = QStringLiteral("/nonexistent/zun-test/ffprobe");

void NoTweak(TfrmZunVDT&) {}

// Expected runs of which only those at the given positions are looked at.
Runs Checked(const QList<std::pair<int, QStringList>>& picks) {
  Runs runs;
  // Pads the list with empty runs up to each index, so {{5, run}} gives six entries with only the
  // last filled, and CompareRuns skips the empty ones. Picks may come in any order; a repeated
  // index keeps the later run.
  for (const auto& [index, run] : picks) {
    while (runs.size() <= index) runs << QStringList();
    runs[index] = run;
  }
  return runs;
}

// Only the text is set; nothing checks that the files exist. Exactly one of the two radio buttons
// is ticked, and Button3 is the noise job's start button in either mode.
QPushButton* FillNoise(TfrmZunVDT& window, bool audio, const QString& source, const QString& dest) {
  window.videoSrc->setText(source);
  window.videoDest->setText(dest);
  (audio ? window.noiseEhAudio : window.noiseEhVideo)->setChecked(true);
  return window.Button3;
}

QPushButton* FillWatermark(TfrmZunVDT& window, bool forceX264, const QString& source,
                           const QString& image, const QString& dest) {
  // With saveH264 ticked the watermark run takes the long form, "-c:v libx264" included; cleared,
  // it takes the short form without it.
  window.saveH264->setChecked(forceX264);
  window.watVideo->setText(source);
  window.watWatermark->setText(image);
  window.watVideoSalvar->setText(dest);
  return window.btWatermarka;
}

// The list is filled through "Add videos..." and the destination answers the save dialog.
QPushButton* FillJoin(TfrmZunVDT& window, const QStringList& items, const QString& image,
                      const QString& dest) {
  // The answers are queued in the order the dialogs appear: the item list for the one Button21
  // opens now, then dest for the save dialog Button22 opens when the caller clicks it.
  zun::DialogSeam::QueueFiles(items);
  window.Button21->click();
  // The watermark step is ticked exactly when an image is given, so an empty image leaves the join
  // as a single run.
  window.chkJoinWatermarka->setChecked(!image.isEmpty());
  window.joinAddWatermark->setText(image);
  zun::DialogSeam::QueueFiles({dest});
  return window.Button22;
}

// The status text at the start of each tool run: the fake tool writes its record as it starts,
// and the window keeps handling events while the tool runs.
class StatusPerRun {
 public:
  // On each change to the log, reads how many runs it now holds and appends the current status
  // once per new run, so seen()[i] is what the window showed as run i started. Records that arrive
  // in one change all get the same status. The log must exist before addPath, which init()
  // ensures, and the window must outlive the observer.
  StatusPerRun(const TfrmZunVDT& window, const QString& log) {
    watcher_.addPath(log);
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, [this, &window, log] {
      const auto runs = static_cast<qsizetype>(zun::ReadFakeToolLog(zun::ToPath(log)).size());
      while (seen_.size() < runs) seen_ << window.statusText();
    });
  }
  const QStringList& seen() const { return seen_; }

 private:
  QFileSystemWatcher watcher_;
  QStringList seen_;
};

}  // namespace

// One root serves the whole run: work/, bin/ holding ffmpeg and sox as links to the fake tool, and
// runs.log, which is emptied before each test.
class TestJobWords : public QObject {
  Q_OBJECT

  QTemporaryDir root_;
  QString work_;    // the window's work directory, ending with "/"
  QString ffmpeg_;  // both are the fake tool
  QString sox_;
  QString log_;

  // work_ already ends in "/", so Work("somRuido.wav") is simply the work directory followed by
  // that name.
  QString Work(const QString& name) const { return work_ + name; }

  // Each window gets the two links as ffmpeg and sox and an ffprobe path that does not exist.
  std::unique_ptr<TfrmZunVDT> NewWindow() const {
    return std::make_unique<TfrmZunVDT>(zun::StartupValues{
        zun::ToPath(work_),
        zun::ToolPaths{zun::ToPath(ffmpeg_), zun::ToPath(sox_), zun::ToPath(kNoProbe)}});
  }

  // Each logged argv becomes one QStringList with argv[0] first, so expected runs begin with
  // ffmpeg_ or sox_. Because init() empties the log, only the current test's runs appear.
  Runs LoggedRuns() const {
    Runs runs;
    for (const auto& argv : zun::ReadFakeToolLog(zun::ToPath(log_))) {
      QStringList words;
      for (const auto& word : argv) words << zun::FromPath(word);
      runs << words;
    }
    return runs;
  }

  // The worked examples' destinations lie in folders that do not exist here, so the fake
  // tools cannot make them: the job then says so, and nothing else.
  static void VerifyOnlyResultMissing() {
    // No message at all also passes; every message that does appear must be about an unwritten
    // result.
    for (const auto& message : zun::DialogSeam::Messages())
      QVERIFY2(message.text.contains(QStringLiteral("was not written")), qPrintable(message.text));
  }

  // An empty entry in `expected` is a run that the case does not look at.
  void CompareRuns(const Runs& expected, int count) {
    const Runs runs = LoggedRuns();
    // The total is checked on its own because a list from Checked() may be shorter than the number
    // of runs.
    QCOMPARE(runs.size(), count);
    for (int i = 0; i < expected.size(); ++i) {
      if (expected[i].isEmpty()) continue;
      // QCOMPARE prints the two lists but not which run they came from, so the index is printed
      // first.
      if (runs[i] != expected[i]) qInfo("run %d differs", i);
      QCOMPARE(runs[i], expected[i]);
    }
  }

 private slots:
  void initTestCase() {
    QVERIFY(root_.isValid());
    zun::DialogSeam::Enable();
    QVERIFY(QDir(root_.path()).mkpath(QStringLiteral("work")));
    QVERIFY(QDir(root_.path()).mkpath(QStringLiteral("bin")));
    work_ = root_.filePath(QStringLiteral("work")) + QLatin1Char('/');
    ffmpeg_ = root_.filePath(QStringLiteral("bin/ffmpeg"));
    sox_ = root_.filePath(QStringLiteral("bin/sox"));
    const QString fake = zun::FromPath(zun::FakeToolPath());
    // QFile::link makes symbolic links, so both names run the same program, and the argv[0] each
    // one records tells them apart.
    QVERIFY(QFile::link(fake, ffmpeg_));
    QVERIFY(QFile::link(fake, sox_));
    log_ = root_.filePath(QStringLiteral("runs.log"));
  }

  void init() {
    zun::DialogSeam::Reset();
    QVERIFY(QDir().mkpath(work_));  // a closed window removes its empty work directory
    // Removing the log and reopening it for writing leaves it empty, so counts start from zero in
    // each test.
    QFile::remove(log_);
    QFile log(log_);
    QVERIFY(log.open(QIODevice::WriteOnly));  // present from the start, for the watcher
    qputenv("ZUN_FAKE_LOG", zun::ToPath(log_).c_str());
    // The work files a step makes are looked at before the next step uses them.
    qputenv("ZUN_FAKE_MAKE_IN", zun::ToPath(root_.path() + '/').c_str());
  }

  void cleanup() {
    // Every variable the fake tool reads is unset, so a sleep or failure set by one test cannot
    // reach the next.
    for (const char* name : {"ZUN_FAKE_LOG", "ZUN_FAKE_STDERR", "ZUN_FAKE_EXIT", "ZUN_FAKE_FAIL_AT",
                             "ZUN_FAKE_SIGNAL", "ZUN_FAKE_SLEEP_MS", "ZUN_FAKE_TOUCH_LAST",
                             "ZUN_FAKE_MAKE_IN"})
      qunsetenv(name);
  }

  void NoiseRemovalWords_data() {
    QTest::addColumn<bool>("audio");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("dest");
    QTest::addColumn<Tweak>("tweak");
    QTest::addColumn<int>("count");
    // count is the total number of runs, while expected may name only some of them.
    QTest::addColumn<Runs>("expected");

    const QString video = QStringLiteral("/home/ana/talk.mkv");
    const QString videoDest = QStringLiteral("/home/ana/talk_ZunNR.mp4");
    const QString sound = QStringLiteral("/home/ana/talk.wav");
    const QString soundDest = QStringLiteral("/home/ana/talk_ZunNR.wav");
    const QString noise = Work(QStringLiteral("somRuido.wav"));
    const QString profile = Work(QStringLiteral("somRuidoPerfil.prof"));
    const QString clean = Work(QStringLiteral("somtemplimpo.wav"));
    const QString vidtemp = Work(QStringLiteral("vidtemp.mkv"));
    // The sixth run merges the cleaned sound, given first, with the silent work video.
    const QStringList mergeInputs{ffmpeg_, "-i", clean, "-i", vidtemp};

    // A video takes six runs: copy the video without sound, extract the whole sound, cut a
    // one-second sample from 00:00:00, profile it, clean the sound with amount 0.21, and merge
    // with libx264, crf 23 and preset medium.
    QTest::addRow("worked example, video")
        << false << video << videoDest << Tweak(NoTweak) << 6
        << Runs{{ffmpeg_, "-i", video, "-an", "-vcodec", "copy", vidtemp},
                {ffmpeg_, "-i", video, Work("somtemp.wav")},
                {ffmpeg_, "-i", video, "-vn", "-ss", "00:00:00", "-t", "00:00:01", noise},
                {sox_, noise, "-n", "noiseprof", profile},
                {sox_, Work("somtemp.wav"), clean, "noisered", profile, "0.21"},
                mergeInputs +
                    QStringList{"-c:v", "libx264", "-crf", "23", "-preset", "medium", videoDest}};
    // A sound takes only the last three steps, and sox cleans the source straight into the
    // destination, so no work copy of the sound is made.
    QTest::addRow("worked example, audio")
        << true << sound << soundDest << Tweak(NoTweak) << 3
        << Runs{{ffmpeg_, "-i", sound, "-vn", "-ss", "00:00:00", "-t", "00:00:01", noise},
                {sox_, noise, "-n", "noiseprof", profile},
                {sox_, sound, soundDest, "noisered", profile, "0.21"}};
    // Only run 2 is checked: each argument travels as a separate word, so the cleared amount
    // arrives as an empty final word.
    QTest::addRow("empty amount: sox gets an empty last word")
        << true << sound << soundDest << Tweak([](TfrmZunVDT& w) { w.valorReducao->clear(); }) << 3
        << Checked({{2, {sox_, sound, soundDest, "noisered", profile, ""}}});
    // The typed preset reaches run 5 as two words, "very" and "slow", split at the blank.
    QTest::addRow("typed preset with a blank")
        << false << video << videoDest
        << Tweak([](TfrmZunVDT& w) { w.txtPreset->setCurrentText("very slow"); }) << 6
        << Checked({{5, mergeInputs + QStringList{"-c:v", "libx264", "-crf", "23", "-preset",
                                                  "very", "slow", videoDest}}});
    // Resizing puts "-s 1280x720" between the codec and "-crf" in the merge run.
    QTest::addRow("resize on")
        << false << video << videoDest
        << Tweak([](TfrmZunVDT& w) { w.chkResize->setChecked(true); }) << 6
        << Checked({{5, mergeInputs + QStringList{"-c:v", "libx264", "-s", "1280x720", "-crf", "23",
                                                  "-preset", "medium", videoDest}}});
    // With saveH264 cleared the merge run loses "-c:v libx264" and keeps the rest.
    QTest::addRow("libx264 not forced")
        << false << video << videoDest
        << Tweak([](TfrmZunVDT& w) { w.saveH264->setChecked(false); }) << 6
        << Checked({{5, mergeInputs + QStringList{"-crf", "23", "-preset", "medium", videoDest}}});

    const QString mov = QStringLiteral("/home/ana/clip.MOV");
    const QString movDest = QStringLiteral("/home/ana/clip_ZunNR.mp4");
    // The work video takes the source's extension exactly as typed, so clip.MOV gives vidtemp.MOV
    // in runs 0 and 5.
    QTest::addRow("source ending .MOV keeps the case")
        << false << mov << movDest << Tweak(NoTweak) << 6
        << Checked({{0, {ffmpeg_, "-i", mov, "-an", "-vcodec", "copy", Work("vidtemp.MOV")}},
                    {5,
                     {ffmpeg_, "-i", clean, "-i", Work("vidtemp.MOV"), "-c:v", "libx264", "-crf",
                      "23", "-preset", "medium", movDest}}});
    // A source without an extension gives a work video named just vidtemp.
    QTest::addRow("source without extension")
        << false << "/home/ana/rec"
        << "/home/ana/rec_ZunNR.mp4" << Tweak(NoTweak) << 6
        << Checked(
               {{0, {ffmpeg_, "-i", "/home/ana/rec", "-an", "-vcodec", "copy", Work("vidtemp")}}});
    // Both times are passed exactly as typed: the start after -ss and the end field after -t.
    QTest::addRow("noise from 00:00:05, -t 00:00:07")
        << false << video << videoDest << Tweak([](TfrmZunVDT& w) {
             w.tempoStartRuido->setText("00:00:05");
             w.tempoEndRuido->setText("00:00:07");
           })
        << 6
        << Checked(
               {{2, {ffmpeg_, "-i", video, "-vn", "-ss", "00:00:05", "-t", "00:00:07", noise}}});

    const QString oddSource = QStringLiteral("/home/ana/my  talk\t\"take 2\".mkv");
    const QString oddDest = QStringLiteral("/home/ana/out \"x\"\t.mp4");
    // Blanks, tabs and quotes do not split or change a path; each one arrives as a single word.
    QTest::addRow("paths with blanks, tabs and a quote")
        << false << oddSource << oddDest << Tweak(NoTweak) << 6
        << Checked(
               {{0, {ffmpeg_, "-i", oddSource, "-an", "-vcodec", "copy", vidtemp}},
                {1, {ffmpeg_, "-i", oddSource, Work("somtemp.wav")}},
                {2, {ffmpeg_, "-i", oddSource, "-vn", "-ss", "00:00:00", "-t", "00:00:01", noise}},
                {5, mergeInputs + QStringList{"-c:v", "libx264", "-crf", "23", "-preset", "medium",
                                              oddDest}}});
  }

  void NoiseRemovalWords() {
    QFETCH(bool, audio);
    QFETCH(QString, source);
    QFETCH(QString, dest);
    QFETCH(Tweak, tweak);
    QFETCH(int, count);
    QFETCH(Runs, expected);

    auto window = NewWindow();
    QPushButton* start = FillNoise(*window, audio, source, dest);
    tweak(*window);
    start->click();

    CompareRuns(expected, count);
    VerifyOnlyResultMissing();
  }

  void WatermarkWords_data() {
    QTest::addColumn<bool>("forceX264");
    QTest::addColumn<bool>("resize");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("dest");
    QTest::addColumn<QStringList>("expected");

    const QString source = QStringLiteral("/home/ana/clip.avi");
    const QString image = QStringLiteral("/home/ana/logo.png");
    const QString dest = QStringLiteral("/home/ana/clip_watermark.mp4");
    // Every watermark run starts with these seven entries: the program, the two inputs and the
    // overlay at 0:0.
    const QStringList head{ffmpeg_, "-i", source, "-i", image, "-filter_complex", "overlay=0:0"};

    // The seven-entry head plus seven more makes 14 entries, or 13 words after the program. Here
    // "-preset" comes before "-crf", the opposite of the noise job's merge run.
    QTest::addRow("long form, 13 words")
        << true << false << source << image << dest
        << head + QStringList{"-c:v", "libx264", "-preset", "medium", "-crf", "23", dest};
    // Dropping "-c:v libx264" leaves 11 words after the program.
    QTest::addRow("short form, 11 words")
        << false << false << source << image << dest
        << head + QStringList{"-preset", "medium", "-crf", "23", dest};
    // In this run "-s 1280x720" sits between the preset and "-crf".
    QTest::addRow("long form, resize on")
        << true << true << source << image << dest
        << head + QStringList{"-c:v",     "libx264", "-preset", "medium", "-s",
                              "1280x720", "-crf",    "23",      dest};

    const QString oddSource = QStringLiteral("/home/ana/a  b\t\"c\".avi");
    const QString oddImage = QStringLiteral("/home/ana/logo \"1\".png");
    const QString oddDest = QStringLiteral("/home/ana/out\t\" x.mp4");
    QTest::addRow("paths with blanks, tabs and a quote")
        << true << false << oddSource << oddImage << oddDest
        << QStringList{ffmpeg_,           "-i",          oddSource, "-i",      oddImage,
                       "-filter_complex", "overlay=0:0", "-c:v",    "libx264", "-preset",
                       "medium",          "-crf",        "23",      oddDest};
  }

  void WatermarkWords() {
    QFETCH(bool, forceX264);
    QFETCH(bool, resize);
    QFETCH(QString, source);
    QFETCH(QString, image);
    QFETCH(QString, dest);
    QFETCH(QStringList, expected);

    auto window = NewWindow();
    window->chkResize->setChecked(resize);
    // chkResize is set before FillWatermark, and each case expects exactly one run.
    FillWatermark(*window, forceX264, source, image, dest)->click();

    CompareRuns({expected}, 1);
    VerifyOnlyResultMissing();
  }

  void JoinWords_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("dest");
    QTest::addColumn<Runs>("expected");

    const QString part1 = QStringLiteral("/home/ana/part1.mp4");
    const QString part2 = QStringLiteral("/home/ana/part2.mp4");
    const QString joined = QStringLiteral("/home/ana/joined.mp4");
    const QString image = QStringLiteral("/home/ana/logo.png");
    // Output of the join's first run when the watermark step is on; it is kept in the work
    // directory.
    const QString intermediate = Work(QStringLiteral("videoJoinadoTemp.mp4"));
    // For each input the filter names stream 0 and stream 1, [i:0] [i:1], then concat with n set
    // to the number of inputs, one video and one audio out.
    const QStringList twoInputs{ffmpeg_,
                                "-i",
                                part1,
                                "-i",
                                part2,
                                "-filter_complex",
                                "[0:0] [0:1] [1:0] [1:1] concat=n=2:v=1:a=1 [v] [a]",
                                "-map",
                                "[v]",
                                "-map",
                                "[a]"};
    const QStringList defaults{"-c:v", "libx264", "-crf", "23", "-preset", "medium"};

    // The 11 entries of twoInputs, six default words and the destination make 18 entries, or 17
    // words after the program.
    QTest::addRow("worked example, 17 words") << QStringList{part1, part2} << QString() << joined
                                              << Runs{twoInputs + defaults + QStringList{joined}};
    // The join writes a lossless intermediate (ultrafast, -qp 0) in place of the defaults, then a
    // second run lays the image over it in the long watermark form.
    QTest::addRow("with the watermark step")
        << QStringList{part1, part2} << image << joined
        << Runs{twoInputs + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-qp", "0",
                                        intermediate},
                {ffmpeg_, "-i", intermediate, "-i", image, "-filter_complex", "overlay=0:0", "-c:v",
                 "libx264", "-preset", "medium", "-crf", "23", joined}};
    // Even a single item goes through concat, with n=1.
    QTest::addRow("one item") << QStringList{part1} << QString() << joined
                              << Runs{QStringList{ffmpeg_, "-i", part1, "-filter_complex",
                                                  "[0:0] [0:1] concat=n=1:v=1:a=1 [v] [a]", "-map",
                                                  "[v]", "-map", "[a]"} +
                                      defaults + QStringList{joined}};

    QStringList eleven;
    QStringList elevenInputs{ffmpeg_};
    for (int i = 0; i < 11; ++i) {
      eleven << QStringLiteral("/home/ana/part%1.mp4").arg(i);
      elevenInputs << "-i" << eleven.last();
    }
    // With eleven items the indices reach two digits, [10:0] [10:1], and n=11.
    QTest::addRow("eleven items")
        << eleven << QString() << joined
        << Runs{elevenInputs +
                QStringList{"-filter_complex",
                            "[0:0] [0:1] [1:0] [1:1] [2:0] [2:1] [3:0] [3:1] [4:0] [4:1] [5:0] "
                            "[5:1] [6:0] [6:1] [7:0] [7:1] [8:0] [8:1] [9:0] [9:1] [10:0] [10:1] "
                            "concat=n=11:v=1:a=1 [v] [a]",
                            "-map", "[v]", "-map", "[a]"} +
                defaults + QStringList{joined}};

    const QString odd1 = QStringLiteral("/home/ana/part\t1 .mp4");
    const QString odd2 = QStringLiteral("/home/ana/my \"best\"  part.mp4");
    const QString oddJoined = QStringLiteral("/home/ana/joined \"final\".mp4");
    const QString oddImage = QStringLiteral("/home/ana/lo\tgo \".png");
    const QStringList oddInputs{ffmpeg_,
                                "-i",
                                odd1,
                                "-i",
                                odd2,
                                "-filter_complex",
                                "[0:0] [0:1] [1:0] [1:1] concat=n=2:v=1:a=1 [v] [a]",
                                "-map",
                                "[v]",
                                "-map",
                                "[a]"};
    QTest::addRow("paths with blanks, tabs and a quote")
        << QStringList{odd1, odd2} << oddImage << oddJoined
        << Runs{oddInputs + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-qp", "0",
                                        intermediate},
                {ffmpeg_, "-i", intermediate, "-i", oddImage, "-filter_complex", "overlay=0:0",
                 "-c:v", "libx264", "-preset", "medium", "-crf", "23", oddJoined}};
  }

  void JoinWords() {
    QFETCH(QStringList, items);
    QFETCH(QString, image);
    QFETCH(QString, dest);
    QFETCH(Runs, expected);

    auto window = NewWindow();
    FillJoin(*window, items, image, dest)->click();

    // Each case lists every run, so the expected size is also the count.
    CompareRuns(expected, static_cast<int>(expected.size()));
    VerifyOnlyResultMissing();
  }

  void StatusWhileToolsRun_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("during");
    QTest::addColumn<bool>("untouched");  // the status line never changes

    const QString video = QStringLiteral("/home/ana/talk.mkv");
    const QString sound = QStringLiteral("/home/ana/talk.wav");
    // A destination the fake tools can make: these jobs end well.
    const QString dest = root_.filePath(QStringLiteral("out.mp4"));
    const QString image = QStringLiteral("/home/ana/logo.png");
    const QStringList parts{"/home/ana/part1.mp4", "/home/ana/part2.mp4"};

    QTest::addRow("noise removal, video")
        << Setup([=](TfrmZunVDT& w) { return FillNoise(w, false, video, dest); })
        << QStringList{"Extracting video..." + kWarning,  "Extracting audio..." + kWarning,
                       "Generating sample..." + kWarning, "Generating profile..." + kWarning,
                       "Cleaning audio..." + kWarning,    "Joining audio + video..." + kWarning}
        << false;
    QTest::addRow("noise removal, audio")
        << Setup([=](TfrmZunVDT& w) { return FillNoise(w, true, sound, dest); })
        << QStringList{"Gererating sample..." + kWarning, "Generating profile..." + kWarning,
                       "Cleaning audio..." + kWarning}
        << false;
    QTest::addRow("watermark, long form")
        << Setup([=](TfrmZunVDT& w) { return FillWatermark(w, true, video, image, dest); })
        << QStringList{"Generating video..." + kWarning} << false;
    // In the short form the status is never set: a single run sees the status from before, which
    // stays afterwards.
    QTest::addRow("watermark, short form")
        << Setup([=](TfrmZunVDT& w) { return FillWatermark(w, false, video, image, dest); })
        << QStringList{} << true;
    QTest::addRow("join") << Setup(
                                 [=](TfrmZunVDT& w) { return FillJoin(w, parts, QString(), dest); })
                          << QStringList{"Joining videos..." + kWarning} << false;
    QTest::addRow("join with the watermark step, long form")
        << Setup([=](TfrmZunVDT& w) { return FillJoin(w, parts, image, dest); })
        << QStringList{"Joining videos..." + kWarning, "Generating video..." + kWarning} << false;
    // With saveH264 cleared, the watermark step after a join reads "Adding watermark..." without
    // kWarning.
    QTest::addRow("join with the watermark step, short form") << Setup([=](TfrmZunVDT& w) {
      w.saveH264->setChecked(false);
      return FillJoin(w, parts, image, dest);
    }) << QStringList{"Joining videos..." + kWarning, "Adding watermark..."}
                                                              << false;
  }

  void StatusWhileToolsRun() {
    QFETCH(Setup, setup);
    QFETCH(QStringList, during);
    QFETCH(bool, untouched);

    // Each run lasts long enough for the window to look at its status line meanwhile.
    qputenv("ZUN_FAKE_SLEEP_MS", "300");
    QFile::remove(root_.filePath(QStringLiteral("out.mp4")));  // made by the case before
    auto window = NewWindow();
    const QString before = window->statusText();
    QPushButton* start = setup(*window);
    // Built after setup and just before the click, so seen() holds only this job's runs.
    StatusPerRun observer(*window, log_);
    start->click();

    if (untouched) {
      QCOMPARE(LoggedRuns().size(), 1);
      QCOMPARE(observer.seen(), QStringList{before});
    } else {
      QCOMPARE(observer.seen(), during);
    }
    // "Done!" is cleared a moment after the job; a status that never changed stays.
    QTest::qWait(20);
    // QTRY_COMPARE retries until its timeout, so the clearing may take longer than the 20 ms wait.
    QTRY_COMPARE(window->statusText(), untouched ? before : QString());
  }
};

// QTEST_MAIN makes the application object before any window exists and runs the private slots in
// declaration order.
QTEST_MAIN(TestJobWords)
#include "test_job_words.moc"
