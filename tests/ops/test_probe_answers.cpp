// The probe helper's words and answers, and the helper itself on real files.
#include <sys/stat.h>

#include <QtTest>

#include "ops/probe_answers.h"
#include "tools/tool_runner.h"

using zun::FileStamp;
using zun::ProbeAnswer;
using zun::ProbeRequest;

// Registered so the answer kind can be a test column.
Q_DECLARE_METATYPE(ProbeAnswer::Kind)

namespace {

// Turns string literals into a std::string vector, the type ProbeHelperWords returns, for direct
// comparison.
std::vector<std::string> S(std::initializer_list<const char*> words) {
  return {words.begin(), words.end()};
}

// A clip made by ffmpeg from its own test sources: `streams` are "v" and "a"
// in the order wanted.
void MakeClip(const std::string& path, const std::string& streams, double seconds) {
  zun::ArgString args;
  args.Text("-v error -y ");
  const std::string length = std::to_string(seconds);
  // Each 'v' adds a 160x120 lavfi test pattern at 10 frames a second, and any other letter adds a
  // sine tone, both as long as asked. std::to_string writes the length with six decimals, so 2
  // becomes "2.000000".
  for (char stream : streams)
    args.Text(stream == 'v' ? "-f lavfi -i testsrc2=size=160x120:rate=10:duration=" + length + " "
                            : "-f lavfi -i sine=duration=" + length + " ");
  // Input i is mapped as output stream i, so "av" puts the sound first and the picture second in
  // the file.
  for (std::size_t i = 0; i < streams.size(); ++i) args.Text("-map " + std::to_string(i) + " ");
  args.Text("-c:v libx264 -preset ultrafast -pix_fmt yuv420p \"").Path(path).Text("\"");
  zun::RunToolBlocking("/usr/bin/ffmpeg", args);
}

// Runs the helper as built on these files; one answer per line.
std::vector<std::string> RunHelper(const std::vector<ProbeRequest>& files) {
  zun::ArgString args;
  bool first = true;
  // The words are joined by single blanks, and each goes in through Path, flags as well as file
  // names.
  for (const auto& word : zun::ProbeHelperWords(files)) {
    if (!first) args.Text(" ");
    args.Path(word);
    first = false;
  }
  const std::string out = zun::RunToolBlocking(ZUN_PROBE_PATH, args, true);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Splits the output on line feeds; text after the last line feed is dropped, so an answer counts
  // only if a line feed ends it.
  for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(out.substr(start, end - start));
  return lines;
}

}  // namespace

// dir_ holds the fixtures that initTestCase makes once, and every slot shares it; QTemporaryDir
// removes the folder when the test object is destroyed.
class TestProbeAnswers : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  // Gives a fixture's full path, encoded as a local file name by QFile::encodeName.
  std::string Path(const char* name) const { return QFile::encodeName(dir_.filePath(name)).toStdString(); }

 private slots:
  // Makes the fixtures once, before the slots run: a two-second clip with picture then sound, a
  // picture-only clip, a three-second mkv with sound first, a text file named like a video, and a
  // named pipe.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    MakeClip(Path("clip.mp4"), "va", 2);
    MakeClip(Path("mute.mp4"), "v", 2);
    MakeClip(Path("soundfirst.mkv"), "av", 3);
    QFile notes(dir_.filePath("notes.mp4"));
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("not a video\n") > 0);
    notes.close();
    QVERIFY(::mkfifo(Path("fifo").c_str(), 0600) == 0);
  }

  // The expected words show three rules. A path without a stamp goes alone. A stamped path comes
  // after "-k" and its two stamp numbers joined by a colon. A path starting with '-' gets "./" in
  // front, so it is not taken as the "-k" flag.
  void words() {
    const std::vector<ProbeRequest> files{{"/a b.mp4", std::nullopt},
                                          {"/c.mkv", FileStamp{12, 345}},
                                          {"-k", std::nullopt}};
    QCOMPARE(zun::ProbeHelperWords(files), S({"/a b.mp4", "-k", "12:345", "/c.mkv", "./-k"}));
  }

  // ProbeBatchEnd gives the index after the last request of a batch that starts at the given
  // index. With no limit all ten fit. With 500 bytes three fit (3 × 157 = 471, while four would
  // need 628). From index 9 only one is left, and a start at the end returns the end.
  void batches() {
    std::vector<ProbeRequest> files(10, ProbeRequest{std::string(100, 'p'), std::nullopt});
    QCOMPARE(zun::ProbeBatchEnd(files, 0), std::size_t{10});
    QCOMPARE(zun::ProbeBatchEnd(files, 0, 500), std::size_t{3});  // 157 bytes each
    QCOMPARE(zun::ProbeBatchEnd(files, 9, 500), std::size_t{10});
    QCOMPARE(zun::ProbeBatchEnd(files, 0, 1), std::size_t{1});  // one at least
    QCOMPARE(zun::ProbeBatchEnd(files, 10), std::size_t{10});
  }

  // A line is the request index, the kind, then that kind's fields. A media line has two numbers
  // that vary per file, then the duration, two more numbers and the comma-separated stream types;
  // "N/A" means no duration and "-" means no stream types. An unreadable line keeps its error text
  // with its blanks, and a special line names the file type.
  void parse_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("index");
    QTest::addColumn<ProbeAnswer::Kind>("kind");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("detail");  // types, or the error
    QTest::addColumn<double>("duration");  // -1: none
    using K = ProbeAnswer::Kind;
    QTest::newRow("media") << "3 media 86763 1797393626646101743 2.000000 160 120 video,audio"
                           << true << 3 << K::Media << true << "video,audio" << 2.0;
    QTest::newRow("no duration") << "0 media 5 6 N/A 0 0 audio" << true << 0 << K::Media << true
                                 << "audio" << -1.0;
    QTest::newRow("no streams") << "0 media 5 6 1.5 0 0 -" << true << 0 << K::Media << true << ""
                                << 1.5;
    QTest::newRow("unreadable") << "1 unreadable 3 4 Invalid data found when processing input"
                                << true << 1 << K::Media << false
                                << "Invalid data found when processing input" << -1.0;
    QTest::newRow("same") << "2 same" << true << 2 << K::Same << false << "" << -1.0;
    QTest::newRow("special") << "4 special fifo" << true << 4 << K::Special << false
                             << "not a regular file: fifo" << -1.0;
    QTest::newRow("missing") << "5 missing No such file or directory" << true << 5 << K::Missing
                             << false << "No such file or directory" << -1.0;
    QTest::newRow("no index") << "media 1 2 3 4 5 video" << false << 0 << K::Media << false << ""
                              << -1.0;
    QTest::newRow("cut short") << "0 media 5 6 2.0 160" << false << 0 << K::Media << false << ""
                               << -1.0;
    QTest::newRow("unknown kind") << "0 maybe" << false << 0 << K::Media << false << "" << -1.0;
    QTest::newRow("empty") << "" << false << 0 << K::Media << false << "" << -1.0;
  }

  void parse() {
    QFETCH(QString, line);
    QFETCH(bool, valid);
    QFETCH(int, index);
    QFETCH(ProbeAnswer::Kind, kind);
    QFETCH(bool, readable);
    QFETCH(QString, detail);
    QFETCH(double, duration);
    const auto answer = zun::ParseProbeAnswer(line.toStdString());
    QCOMPARE(answer.has_value(), valid);
    if (!valid) return;
    QCOMPARE(answer->index, static_cast<std::size_t>(index));
    QCOMPARE(answer->kind, kind);
    // A Same answer carries no file info, so nothing more is checked.
    if (kind == ProbeAnswer::Kind::Same) return;
    QCOMPARE(answer->info.readable, readable);
    // Readable answers are checked on stream types and duration; the others only on their error
    // text.
    if (readable) {
      QStringList types;
      for (const auto& t : answer->info.streamTypes) types << QString::fromStdString(t);
      QCOMPARE(types.join(','), detail);
      QCOMPARE(answer->info.duration.value_or(-1.0), duration);
    } else {
      QCOMPARE(QString::fromStdString(answer->info.error), detail);
    }
  }

  // Sizes and times change each time the fixtures are made, so only the start and the end of each
  // line are fixed. "." names the temporary folder itself, which is reported as a directory.
  void helperOnRealFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("answer");  // the line, up to what varies (sizes, times)
    QTest::addColumn<QString>("end");     // and from there on
    QTest::newRow("clip") << "clip.mp4" << "0 media " << " 2.000000 160 120 video,audio";
    QTest::newRow("no sound") << "mute.mp4" << "0 media " << " 2.000000 160 120 video";
    QTest::newRow("sound first") << "soundfirst.mkv" << "0 media " << " 0 0 audio,video";
    QTest::newRow("not media") << "notes.mp4" << "0 unreadable " << " Invalid data found when processing input";
    QTest::newRow("FIFO") << "fifo" << "0 special fifo" << "";
    QTest::newRow("folder") << "." << "0 special directory" << "";
    QTest::newRow("missing") << "gone.mp4" << "0 missing No such file or directory" << "";
  }

  void helperOnRealFiles() {
    QFETCH(QString, file);
    QFETCH(QString, answer);
    QFETCH(QString, end);
    // One request per run, so its answer carries index 0.
    const auto lines = RunHelper({{Path(qPrintable(file)), std::nullopt}});
    QCOMPARE(lines.size(), std::size_t{1});
    const QString line = QString::fromStdString(lines[0]);
    // QVERIFY2 prints the whole line when the check fails.
    QVERIFY2(line.startsWith(answer) && line.endsWith(end), qPrintable(line));
  }

  // A file known by its stamp is only looked at; a changed one is read again.
  void helperSkipsWhatIsKnown() {
    struct stat st {};
    QVERIFY(::stat(Path("clip.mp4").c_str(), &st) == 0);
    // The stamp is the file's size and its modification time in nanoseconds: the seconds times
    // 10^9 plus the nanosecond part.
    const FileStamp stamp{st.st_size, static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                                          st.st_mtim.tv_nsec};
    // Both requests name the same clip. The first carries its true stamp and gets "0 same". The
    // second carries a size one byte off, so the helper reads the file again and its answer must
    // report the true stamp.
    const auto lines = RunHelper({{Path("clip.mp4"), stamp},
                                  {Path("clip.mp4"), FileStamp{stamp.size + 1, stamp.modified}}});
    QCOMPARE(lines.size(), std::size_t{2});
    QCOMPARE(lines[0], std::string("0 same"));
    const auto answer = zun::ParseProbeAnswer(lines[1]);
    QVERIFY(answer && answer->kind == ProbeAnswer::Kind::Media);
    QCOMPARE(answer->stamp, stamp);
  }
};

QTEST_APPLESS_MAIN(TestProbeAnswers)
#include "test_probe_answers.moc"
