// Reading ffprobe's answer and what the join's filter needs of its inputs.
#include <QtTest>

#include "ops/media_probe.h"

using zun::CheckJoinInputs;
using zun::MediaInfo;
using zun::ParseProbe;

namespace {

// Builds a probe result for a readable file with the given stream types in order. Width and height
// are set only when the first stream is video, and the duration is a fixed 3 s.
MediaInfo Video(int w, int h, std::vector<std::string> types = {"video", "audio"}) {
  MediaInfo info;
  info.readable = true;
  info.streamTypes = std::move(types);
  if (info.streamTypes.size() > 0 && info.streamTypes[0] == "video") {
    info.width = w;
    info.height = h;
  }
  info.duration = 3.0;
  return info;
}

// Only the error text is set; every other field keeps its default.
MediaInfo Unreadable(std::string error) {
  MediaInfo info;
  info.error = std::move(error);
  return info;
}

}  // namespace

class TestMediaProbe : public QObject {
  Q_OBJECT

 private slots:
  void probeWords() {
    // A path with blanks and quotes must come through unchanged as the last word, after options
    // that start with -v.
    const auto words = zun::ProbeArgs("/a b/\"c\".mp4").Words();
    QCOMPARE(words.back(), std::string("/a b/\"c\".mp4"));
    QCOMPARE(words.front(), std::string("-v"));
  }

  void parse() {
    // ffprobe's section output: one [STREAM] block per stream in order, then [FORMAT] holding the
    // duration.
    const std::string output =
        "[STREAM]\ncodec_type=video\nwidth=640\nheight=360\n[/STREAM]\n"
        "[STREAM]\ncodec_type=audio\n[/STREAM]\n"
        "[STREAM]\ncodec_type=video\nwidth=32\nheight=32\n[/STREAM]\n"
        "[FORMAT]\nduration=20.000000\n[/FORMAT]\n";
    const MediaInfo info = ParseProbe(output, 0, "");
    QVERIFY(info.readable);
    QCOMPARE(info.streamTypes, (std::vector<std::string>{"video", "audio", "video"}));
    QCOMPARE(info.width, 640);  // the first stream's, not a later picture's
    QCOMPARE(info.height, 360);
    QCOMPARE(info.duration.value_or(-1), 20.0);

    // A duration of N/A leaves the optional empty rather than zero.
    const MediaInfo still = ParseProbe(
        "[STREAM]\ncodec_type=video\nwidth=8\nheight=8\n[/STREAM]\n[FORMAT]\nduration=N/A\n"
        "[/FORMAT]\n",
        0, "");
    QVERIFY(!still.duration);

    // With empty output and 1 as the second argument, the file counts as unreadable. The error
    // kept is the last line of the message, not the earlier one.
    const MediaInfo broken =
        ParseProbe("", 1, "[mov @ 0x1] moov atom not found\n/x.mp4: Invalid data found\n");
    QVERIFY(!broken.readable);
    QCOMPARE(broken.error, std::string("/x.mp4: Invalid data found"));
  }

  void check_data() {
    QTest::addColumn<std::vector<MediaInfo>>("infos");
    QTest::addColumn<QStringList>("expected");  // "index: words the reason holds"
    // Each expected entry names the offending file by its index and a piece of its reason, which
    // is checked with contains.
    QTest::newRow("good pair") << std::vector<MediaInfo>{Video(160, 120), Video(160, 120)}
                               << QStringList{};
    // The size reference is the first video; only the file that differs is reported, with both
    // sizes written as WxH.
    QTest::newRow("different sizes")
        << std::vector<MediaInfo>{Video(160, 120), Video(320, 240), Video(160, 120)}
        << QStringList{"1:320x240 while the first video's is 160x120"};
    QTest::newRow("no sound") << std::vector<MediaInfo>{Video(160, 120), Video(160, 120, {"video"})}
                              << QStringList{"1:has no sound"};
    // The join filter takes stream 0 as the picture and stream 1 as the sound, so the order of
    // streams matters, not just their presence.
    QTest::newRow("sound first")
        << std::vector<MediaInfo>{Video(160, 120, {"audio", "video"}), Video(160, 120)}
        << QStringList{"0:its first stream is audio, not the picture"};
    // An unreadable file's reason includes the start of its probe error in parentheses.
    QTest::newRow("not media")
        << std::vector<MediaInfo>{Unreadable("/t/x.mp4: Invalid data found when processing input"),
                                  Video(160, 120)}
        << QStringList{"0:cannot be read as a video (/t/x.mp4: Invalid data"};
    QTest::newRow("second stream subtitles")
        << std::vector<MediaInfo>{Video(160, 120, {"video", "subtitle", "audio"})}
        << QStringList{"0:its second stream is subtitle, not the sound"};
    // The first file lacks sound and is not used as the size reference. The 320x240 second file
    // is, so no size problem is reported.
    QTest::newRow("size reference skips a bad first file")
        << std::vector<MediaInfo>{Video(160, 120, {"video"}), Video(320, 240), Video(320, 240)}
        << QStringList{"0:has no sound"};
  }

  void check() {
    QFETCH(std::vector<MediaInfo>, infos);
    QFETCH(QStringList, expected);
    std::vector<std::string> paths;
    // The paths are /t/v0, /t/v1, and so on, so an index in the expected text maps to a path.
    for (std::size_t i = 0; i < infos.size(); ++i) paths.push_back("/t/v" + std::to_string(i));
    const auto problems = CheckJoinInputs(paths, infos);
    QCOMPARE(static_cast<qsizetype>(problems.size()), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
      // section(':', 1) keeps everything after the first colon, so a reason such as "(/t/x.mp4:
      // Invalid data" keeps its own colon.
      const int index = expected[i].section(QLatin1Char(':'), 0, 0).toInt();
      const QString words = expected[i].section(QLatin1Char(':'), 1);
      // Problems must come in the same order as the expected entries, and a reason that lacks the
      // expected words is printed on failure.
      QCOMPARE(problems[static_cast<std::size_t>(i)].path, paths[static_cast<std::size_t>(index)]);
      QVERIFY2(QString::fromStdString(problems[static_cast<std::size_t>(i)].reason).contains(words),
               problems[static_cast<std::size_t>(i)].reason.c_str());
    }
  }
};

QTEST_APPLESS_MAIN(TestMediaProbe)
#include "test_media_probe.moc"
