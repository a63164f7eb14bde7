/*
 * Tests the ffmpeg step that joins several videos through the concat filter: the filter text for n
 * inputs, the argument words built from a JoinInput, and their composed single-string form.
 * Example() supplies two parts, default encoder options from BuildEncoderArgs and an intermediate
 * path under /tmp/w/. Each test then changes only the videos or the watermarkStep flag.
 */
#include <QtTest>

#include "ops/join_videos.h"
#include "tools/encoding.h"

namespace {

QStringList ToList(const std::vector<std::string>& words) {
  QStringList list;
  for (const auto& w : words) list << QString::fromStdString(w);
  return list;
}

zun::JoinInput Example() {
  zun::JoinInput in;
  in.videos = {"/home/ana/part1.mp4", "/home/ana/part2.mp4"};
  in.destination = "/home/ana/joined.mp4";
  in.encoderOptions = zun::BuildEncoderArgs(zun::CommonOptions{});
  in.intermediate = zun::JoinIntermediatePath("/tmp/w/");
  in.ffmpeg = "/usr/bin/ffmpeg";
  return in;
}

}  // namespace

class TestJoinVideos : public QObject {
  Q_OBJECT

 private slots:
  void filterText_data();
  void filterText();
  void words_data();
  void words();
  void composed();
};

void TestJoinVideos::filterText_data() {
  QTest::addColumn<int>("count");
  QTest::addColumn<QString>("filter");
  // Input i contributes [i:0] and then [i:1], and concat joins n segments of one video and one
  // audio stream each into [v] and [a]. With 11 inputs, the labels run to [10:1] and n=11.
  QTest::newRow("1") << 1 << "[0:0] [0:1] concat=n=1:v=1:a=1 [v] [a]";
  QTest::newRow("2") << 2 << "[0:0] [0:1] [1:0] [1:1] concat=n=2:v=1:a=1 [v] [a]";
  QTest::newRow("3") << 3 << "[0:0] [0:1] [1:0] [1:1] [2:0] [2:1] concat=n=3:v=1:a=1 [v] [a]";
  QTest::newRow("11") << 11
                      << "[0:0] [0:1] [1:0] [1:1] [2:0] [2:1] [3:0] [3:1] [4:0] [4:1] [5:0] "
                         "[5:1] [6:0] [6:1] [7:0] [7:1] [8:0] [8:1] [9:0] [9:1] [10:0] [10:1] "
                         "concat=n=11:v=1:a=1 [v] [a]";
}

void TestJoinVideos::filterText() {
  QFETCH(int, count);
  QFETCH(QString, filter);
  QCOMPARE(QString::fromStdString(zun::JoinFilterText(std::size_t(count))), filter);
}

void TestJoinVideos::words_data() {
  QTest::addColumn<QStringList>("videos");
  QTest::addColumn<bool>("watermark");
  QTest::addColumn<QStringList>("tail");  // the words after "-map [a]"

  const QStringList example = {"/home/ana/part1.mp4", "/home/ana/part2.mp4"};
  // Without the watermark step, the default encoder options are followed by the destination.
  const QStringList plain = {"-c:v", "libx264", "-crf", "23", "-preset", "medium",
                             "/home/ana/joined.mp4"};
  // With watermarkStep set, the output is the intermediate file, encoded losslessly at ultrafast
  // with -qp 0, instead of the destination.
  const QStringList lossless = {"-c:v", "libx264", "-preset", "ultrafast", "-qp", "0",
                                "/tmp/w/videoJoinadoTemp.mp4"};
  QTest::newRow("worked example") << example << false << plain;
  QTest::newRow("watermark step") << example << true << lossless;
  QTest::newRow("one item") << QStringList{"/v/a.mkv"} << false << plain;
  // The same path twice stays two inputs.
  QTest::newRow("same file twice") << QStringList{"/v/a.mkv", "/v/a.mkv"} << false << plain;
  // Paths with blanks, tabs, quotes or an option-like text each stay one word after -i.
  QTest::newRow("awkward paths")
      << QStringList{"/v/my  clip.mp4", "/v/a\tb.mp4", "/v/say \"hi\".mp4", "/v/\" -y \""}
      << true << lossless;
}

void TestJoinVideos::words() {
  QFETCH(QStringList, videos);
  QFETCH(bool, watermark);
  QFETCH(QStringList, tail);
  zun::JoinInput in = Example();
  in.watermarkStep = watermark;
  in.videos.clear();
  QStringList expected;
  for (const QString& v : videos) {
    in.videos.push_back(v.toStdString());
    expected << "-i" << v;
  }
  // The filter text is taken from JoinFilterText itself, so this test checks placement while
  // filterText checks content.
  expected << "-filter_complex" << QString::fromStdString(zun::JoinFilterText(in.videos.size()))
           << "-map" << "[v]" << "-map" << "[a]";
  expected += tail;

  const zun::Step step = zun::JoinStep(in);
  QCOMPARE(ToList(step.args.Words()), expected);
  QCOMPARE(QString::fromStdString(step.status), QString("Joining videos..."));
  QVERIFY(step.showStatus);
  QVERIFY(!step.hold);
  QCOMPARE(QString::fromStdString(step.program), QString("/usr/bin/ffmpeg"));
  // The step's length is the sum of its inputs, and its only recorded output is the file it
  // writes: the last word, whether that is the destination or the intermediate.
  QCOMPARE(step.length.kind, zun::StepLength::Kind::SumOfInputs);
  QCOMPARE(ToList(step.outputs), QStringList{tail.last()});
}

void TestJoinVideos::composed() {
  zun::JoinInput in = Example();
  // Composed() quotes every path, the filter and the bracketed map labels. The doubled blanks in
  // the expected strings are part of the output and must be matched exactly.
  const QString head = "-i \"/home/ana/part1.mp4\" -i \"/home/ana/part2.mp4\" -filter_complex "
                       "\"[0:0] [0:1] [1:0] [1:1] concat=n=2:v=1:a=1 [v] [a]\" -map \"[v]\" "
                       "-map \"[a]\" ";
  QCOMPARE(QString::fromStdString(zun::JoinStep(in).args.Composed()),
           head + " -c:v libx264  -crf 23  -preset medium \"/home/ana/joined.mp4\"");
  in.watermarkStep = true;
  QCOMPARE(QString::fromStdString(zun::JoinStep(in).args.Composed()),
           head + " -c:v libx264 -preset ultrafast -qp 0 \"/tmp/w/videoJoinadoTemp.mp4\"");
}

QTEST_APPLESS_MAIN(TestJoinVideos)
#include "test_join_videos.moc"
