/*
 * Checks WatermarkStep from ops/watermark.h, which overlays an image on a video at 0:0 and adds
 * encoder words chosen by the options. The words test walks rows of forceX264, resize and preset,
 * and compares the full argument list plus the Step's status, hold, length kind and outputs. The
 * composed test checks the single-string form for the default example. The awkwardPaths test
 * checks that blanks, tabs, quotes and an empty image path each stay one word at a fixed position.
 * Example supplies the shared input that each test then modifies.
 */
#include <QtTest>

#include "ops/watermark.h"

namespace {

QStringList ToList(const std::vector<std::string>& words) {
  QStringList list;
  for (const auto& w : words) list << QString::fromStdString(w);
  return list;
}

// Options are left at their defaults; composed expects "-c:v libx264 -preset medium -crf 23" from
// this input, so the defaults give forceX264 on and preset medium.
zun::WatermarkInput Example() {
  zun::WatermarkInput in;
  in.source = "/home/ana/clip.avi";
  in.image = "/home/ana/logo.png";
  in.destination = "/home/ana/clip_watermark.mp4";
  in.ffmpeg = "/usr/bin/ffmpeg";
  return in;
}

}  // namespace

class TestWatermark : public QObject {
  Q_OBJECT

 private slots:
  void words_data();
  void words();
  void composed();
  void awkwardPaths_data();
  void awkwardPaths();
};

void TestWatermark::words_data() {
  QTest::addColumn<bool>("x264");
  QTest::addColumn<bool>("resize");
  QTest::addColumn<QString>("preset");
  QTest::addColumn<QStringList>("middle");  // the words between overlay=0:0 and the destination

  QTest::newRow("worked example") << true << false << "medium"
                                  << QStringList{"-c:v", "libx264", "-preset", "medium", "-crf",
                                                 "23"};
  // Without forceX264 the "-c:v libx264" pair is dropped, leaving ffmpeg to pick the encoder for
  // the container.
  QTest::newRow("short form") << false << false << "medium"
                              << QStringList{"-preset", "medium", "-crf", "23"};
  // Resizing inserts "-s 1280x720" between the preset and the crf words.
  QTest::newRow("resize") << true << true << "medium"
                          << QStringList{"-c:v", "libx264", "-preset", "medium", "-s", "1280x720",
                                         "-crf", "23"};
  QTest::newRow("short form, resize") << false << true << "medium"
                                      << QStringList{"-preset", "medium", "-s", "1280x720",
                                                     "-crf", "23"};
  // A typed preset that contains a blank is expected to come out as two separate words.
  QTest::newRow("typed preset with a blank") << true << false << "very slow"
                                             << QStringList{"-c:v", "libx264", "-preset", "very",
                                                            "slow", "-crf", "23"};
}

void TestWatermark::words() {
  QFETCH(bool, x264);
  QFETCH(bool, resize);
  QFETCH(QString, preset);
  QFETCH(QStringList, middle);
  zun::WatermarkInput in = Example();
  in.options.forceX264 = x264;
  in.options.resize = resize;
  in.options.preset = preset.toStdString();

  const zun::Step step = zun::WatermarkStep(in);
  const QStringList expected =
      QStringList{"-i", "/home/ana/clip.avi", "-i", "/home/ana/logo.png", "-filter_complex",
                  "overlay=0:0"} +
      middle + QStringList{"/home/ana/clip_watermark.mp4"};
  QCOMPARE(ToList(step.args.Words()), expected);
  QCOMPARE(QString::fromStdString(step.program), QString("/usr/bin/ffmpeg"));
  // The status follows forceX264: "Generating video..." with it, an empty status and showStatus
  // false without it.
  QCOMPARE(step.showStatus, x264);
  QCOMPARE(QString::fromStdString(step.status), x264 ? QString("Generating video...") : QString());
  QVERIFY(!step.hold);
  // The length kind is expected to be FirstInput, and the source clip is the first -i.
  QCOMPARE(step.length.kind, zun::StepLength::Kind::FirstInput);
  QCOMPARE(ToList(step.outputs), QStringList{"/home/ana/clip_watermark.mp4"});
}

void TestWatermark::composed() {
  // Composed wraps each path in double quotes and leaves other words bare; the expected text keeps
  // two blanks before the destination.
  QCOMPARE(QString::fromStdString(zun::WatermarkStep(Example()).args.Composed()),
           QString("-i \"/home/ana/clip.avi\" -i \"/home/ana/logo.png\" -filter_complex "
                   "overlay=0:0 -c:v libx264 -preset medium -crf 23  "
                   "\"/home/ana/clip_watermark.mp4\""));
}

void TestWatermark::awkwardPaths_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("image");
  QTest::addColumn<QString>("destination");
  QTest::newRow("blanks") << "/v/my  clip.avi" << "/v/ logo .png" << "/v/out put.mp4";
  QTest::newRow("tabs") << "/v/a\tb.avi" << "/v/\tlogo.png" << "/v/out\t.mp4";
  QTest::newRow("quotes") << "/v/say \"hi\".avi" << "\"/v/logo.png" << "/v/out\".mp4";
  // Quotes and blanks inside paths must not split off extra words such as -y, and a destination
  // that is a lone quote stays one word.
  QTest::newRow("quote and blank ends") << "/v/a\" -y \"b.avi" << "/v/l.png\" " << "\"";
  // An empty image path is still expected as one word, so the indexes checked below do not shift.
  QTest::newRow("empty image") << "/v/a.avi" << "" << "/v/b.mp4";
}

void TestWatermark::awkwardPaths() {
  QFETCH(QString, source);
  QFETCH(QString, image);
  QFETCH(QString, destination);
  // Both encoder forms are tried, because the word count differs between them.
  for (bool x264 : {true, false}) {
    zun::WatermarkInput in = Example();
    in.options.forceX264 = x264;
    in.source = source.toStdString();
    in.image = image.toStdString();
    in.destination = destination.toStdString();
    const QStringList words = ToList(zun::WatermarkStep(in).args.Words());
    // Six fixed words, six encoder words and the destination make 13 with x264; dropping the "-c:v
    // libx264" pair gives 11.
    QCOMPARE(words.size(), x264 ? 13 : 11);
    // Indexes 1 and 3 are the words right after each -i.
    QCOMPARE(words[1], source);
    QCOMPARE(words[3], image);
    QCOMPARE(words.last(), destination);
  }
}

QTEST_APPLESS_MAIN(TestWatermark)
#include "test_watermark.moc"
