/*
 * Checks the pieces that turn a FramesInput into an ffmpeg frame-extraction step: the argument
 * words, the output file pattern, the default output folder, recognising and naming numbered frame
 * files, listing them on disk, and printing an interval. Example() gives a baseline input, and
 * each test changes one or two of its fields before calling the function under test. ToList copies
 * the std::string word vectors into a QStringList, so QCOMPARE can print both sides when they
 * differ.
 */
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "ops/extract_frames.h"

namespace {

QStringList ToList(const std::vector<std::string>& words) {
  QStringList list;
  for (const auto& w : words) list << QString::fromStdString(w);
  return list;
}

zun::FramesInput Example() {
  zun::FramesInput in;
  in.source = "/home/ana/clip.mp4";
  in.folder = "/home/ana/clip_frames/";
  in.name = "clip";
  in.every = 1;
  in.extension = "png";
  in.ffmpeg = "/usr/bin/ffmpeg";
  return in;
}

}  // namespace

class TestExtractFrames : public QObject {
  Q_OBJECT

 private slots:
  void words_data() {
    QTest::addColumn<double>("every");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QStringList>("middle");  // between the source and the pattern

    // Builds the expected select filter for an interval n. A frame passes when it is the first one
    // (prev_selected_t is NaN) or when floor(t/n) has moved past that of the last kept frame. With
    // n = 0.5, frames at t = 0.1 and 0.55 pass, but 0.3 does not, because floor(0.6) equals
    // floor(0.2).
    const auto select = [](const char* n) {
      return QStringLiteral(
                 "select='isnan(prev_selected_t)+gt(floor(t/%1),floor(prev_selected_t/%1))'")
          .arg(QLatin1String(n));
    };
    // A jpg output adds -q:v 2 after the passthrough words while png adds nothing, and the
    // interval appears in the filter as written (0.5, 2.25).
    QTest::newRow("one a second, png")
        << 1.0 << "png" << QStringList{"-vf", select("1"), "-fps_mode", "passthrough"};
    QTest::newRow("half a second, jpg")
        << 0.5 << "jpg"
        << QStringList{"-vf", select("0.5"), "-fps_mode", "passthrough", "-q:v", "2"};
    QTest::newRow("every 2.25 s") << 2.25 << "png"
                                  << QStringList{"-vf", select("2.25"), "-fps_mode", "passthrough"};
    // An interval of zero, or the negative one below, drops the -vf filter entirely and keeps only
    // the passthrough mode.
    QTest::newRow("every frame, png") << 0.0 << "png" << QStringList{"-fps_mode", "passthrough"};
    QTest::newRow("every frame, jpg")
        << 0.0 << "jpg" << QStringList{"-fps_mode", "passthrough", "-q:v", "2"};
    QTest::newRow("negative counts as every frame")
        << -3.0 << "png" << QStringList{"-fps_mode", "passthrough"};
  }

  void words() {
    QFETCH(double, every);
    QFETCH(QString, extension);
    QFETCH(QStringList, middle);
    zun::FramesInput in = Example();
    in.every = every;
    in.extension = extension.toStdString();
    const zun::Step step = zun::ExtractFramesStep(in);
    // Every step reads the source with -i first and ends with the frame pattern; only the middle
    // varies from row to row.
    const QStringList expected = QStringList{"-i", "/home/ana/clip.mp4"} + middle +
                                 QStringList{"/home/ana/clip_frames/clip_%06d." + extension};
    QCOMPARE(ToList(step.args.Words()), expected);
    QCOMPARE(QString::fromStdString(step.program), QStringLiteral("/usr/bin/ffmpeg"));
    QCOMPARE(QString::fromStdString(step.status), QStringLiteral("Extracting frames..."));
    QVERIFY(step.showStatus);
    QVERIFY(!step.hold);
    // The step's length is tied to its first input, and it declares no output files.
    QCOMPARE(step.length.kind, zun::StepLength::Kind::FirstInput);
    QVERIFY(step.outputs.empty());
  }

  // ffmpeg reads "%" in an image sequence's name as the start of a number.
  void pattern_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("plain") << "/v/out/"
                           << "clip"
                           << "/v/out/clip_%06d.png";
    // A literal percent in the folder or the name is doubled, so only the trailing _%06d is read
    // as the frame number.
    QTest::newRow("percent in the name") << "/v/"
                                         << "100% real"
                                         << "/v/100%% real_%06d.png";
    QTest::newRow("percent d in the folder") << "/v/%d x/"
                                             << "a"
                                             << "/v/%%d x/a_%06d.png";
    // Blanks, quotes and tabs are left as they are, because the pattern is passed as a single
    // word.
    QTest::newRow("blanks, quotes, tabs") << "/v/a \"b\"/"
                                          << "c\td"
                                          << "/v/a \"b\"/c\td_%06d.png";
  }

  void pattern() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    zun::FramesInput in = Example();
    in.folder = folder.toStdString();
    in.name = name.toStdString();
    QCOMPARE(QString::fromStdString(zun::FramePattern(in)), pattern);
    // Whatever it holds, the pattern is one word, the last.
    QCOMPARE(ToList(zun::ExtractFramesStep(in).args.Words()).last(), pattern);
  }

  void folderFor_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("folder");
    QTest::newRow("video") << "/home/ana/clip.mp4"
                           << "/home/ana/clip_frames/";
    // Only the last dot of the file name starts the extension, so my.trip.mkv keeps my.trip, and
    // _frames/ is appended to what remains.
    QTest::newRow("two dots") << "/v/my.trip.mkv"
                              << "/v/my.trip_frames/";
    QTest::newRow("no extension") << "/v/clip"
                                  << "/v/clip_frames/";
    // A source with no directory gives a relative folder.
    QTest::newRow("no folder") << "clip.avi"
                               << "clip_frames/";
  }

  void folderFor() {
    QFETCH(QString, source);
    QFETCH(QString, folder);
    QCOMPARE(QString::fromStdString(zun::FramesFolderFor(source.toStdString())), folder);
  }

  void names_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("ours");
    // A frame name is the given name, an underscore, at least six digits, a dot and the given
    // extension. Seven digits are accepted; five digits, a different name or extension, or any
    // extra text are rejected.
    QTest::newRow("first") << "clip_000001.png" << true;
    QTest::newRow("seven digits") << "clip_1000000.png" << true;
    QTest::newRow("five digits") << "clip_00001.png" << false;
    QTest::newRow("other extension") << "clip_000001.jpg" << false;
    QTest::newRow("other name") << "clap_000001.png" << false;
    QTest::newRow("longer name") << "clip2_000001.png" << false;
    QTest::newRow("letter among digits") << "clip_0000a1.png" << false;
    QTest::newRow("copy") << "clip_000001 (copy).png" << false;
  }

  void names() {
    QFETCH(QString, file);
    QFETCH(bool, ours);
    QCOMPARE(zun::IsFrameName(file.toStdString(), "clip", "png"), ours);
  }

  void frameName_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    // Numbers are zero-padded to six digits, and longer ones are written in full, which matches
    // what IsFrameName accepts.
    QTest::newRow("1") << 1 << "clip_000001.jpg";
    QTest::newRow("75") << 75 << "clip_000075.jpg";
    QTest::newRow("1000000") << 1000000 << "clip_1000000.jpg";
  }

  void frameName() {
    QFETCH(int, number);
    QFETCH(QString, name);
    QCOMPARE(QString::fromStdString(zun::FrameName("clip", number, "jpg")), name);
  }

  void framesIn() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = dir.path().toStdString() + "/";
    // Files are created out of order, next to a same-named jpg and an unrelated file. FramesIn
    // must keep only matching names and return full paths sorted by name.
    for (const char* name : {"clip_000002.png", "clip_000001.png", "clip_000001.jpg", "notes.txt"})
      std::ofstream(folder + name) << "x";
    const QStringList expected{QString::fromStdString(folder + "clip_000001.png"),
                               QString::fromStdString(folder + "clip_000002.png")};
    QCOMPARE(ToList(zun::FramesIn(folder, "clip", "png")), expected);
    // A folder that does not exist yields an empty list rather than a failure.
    QVERIFY(zun::FramesIn(folder + "missing/", "clip", "png").empty());
  }

  void secondsText_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    // Whole values print with no decimal point, and fractions print with no trailing zeros.
    QTest::newRow("whole") << 1.0 << "1";
    QTest::newRow("half") << 0.5 << "0.5";
    QTest::newRow("hundredths") << 0.04 << "0.04";
    QTest::newRow("hours") << 3600.0 << "3600";
  }

  void secondsText() {
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(zun::SecondsText(seconds)), text);
  }
};

QTEST_APPLESS_MAIN(TestExtractFrames)
#include "test_extract_frames.moc"
