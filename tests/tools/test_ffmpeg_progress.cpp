// Reading ffmpeg's error output as it arrives. The transcripts are what ffmpeg 5.1 wrote for the
// program's own kinds of runs (metadata lines shortened); "KiB" is how later releases write sizes.
#include <QtTest>
#include <cmath>
#include <limits>
#include <optional>

#include "tools/ffmpeg_progress.h"

using zun::FfmpegProgress;

namespace {

// NaN marks an expected "none" in the double columns; since NaN equals nothing, the checks test it
// with std::isnan, never with ==.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// A watermark run: a clip, then a PNG (an image has no duration).
const char kWatermarkRun[] =
    "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'c3.mp4':\n"
    "  Metadata:\n"
    "    major_brand     : isom\n"
    "    encoder         : Lavf59.27.100\n"
    "  Duration: 00:00:03.00, start: 0.000000, bitrate: 173 kb/s\n"
    "  Stream #0:0[0x1](und): Video: h264 (Constrained Baseline) (avc1 / 0x31637661), "
    "yuv420p(progressive), 160x120 [SAR 1:1 DAR 4:3], 171 kb/s, 10 fps, 10 tbr, 10240 tbn "
    "(default)\n"
    "Input #1, png_pipe, from 'wm.png':\n"
    "  Duration: N/A, bitrate: N/A\n"
    "  Stream #1:0: Video: png, rgba(pc), 160x120 [SAR 1:1 DAR 4:3], 25 fps, 25 tbr, 25 tbn\n"
    "Stream mapping:\n"
    "  Stream #0:0 (h264) -> overlay\n"
    "  Stream #1:0 (png) -> overlay\n"
    "  overlay:default -> Stream #0:0 (libx264)\n"
    "Output #0, mp4, to 'out.mp4':\n"
    "  Stream #0:0: Video: h264 (avc1 / 0x31637661), yuv420p(progressive), 160x120 [SAR 1:1 DAR "
    "4:3], q=2-31, 10 fps, 10240 tbn\n"
    "    Side data:\n"
    "      cpb: bitrate max/min/avg: 0/0/0 buffer size: 0 vbv_delay: N/A\n"
    "frame=    1 fps=0.0 q=0.0 size=       0kB time=00:00:00.00 bitrate=N/A speed=   0x    \r"
    "frame=   30 fps=0.0 q=-1.0 Lsize=      59kB time=00:00:03.01 bitrate= 160.0kbits/s "
    "speed=31.8x    \n"
    "video:1kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: "
    "102.743141%\n";

// Taking the sound out of a Matroska file: its stream tags spell DURATION, which is no input.
const char kSoundFromMatroska[] =
    "Guessed Channel Layout for Input Stream #0.1 : mono\n"
    "Input #0, matroska,webm, from 'src.mkv':\n"
    "  Metadata:\n"
    "    ENCODER         : Lavf59.27.100\n"
    "  Duration: 00:00:03.00, start: 0.000000, bitrate: 944 kb/s\n"
    "  Stream #0:0: Video: h264 (Constrained Baseline), yuv420p(progressive), 160x120 [SAR 1:1 "
    "DAR 4:3], 10 fps, 10 tbr, 1k tbn\n"
    "    Metadata:\n"
    "      DURATION        : 00:00:03.000000000\n"
    "  Stream #0:1: Audio: pcm_s16le, 48000 Hz, mono, s16, 768 kb/s\n"
    "    Metadata:\n"
    "      DURATION        : 00:00:03.000000000\n"
    "Stream mapping:\n"
    "  Stream #0:1 -> #0:0 (pcm_s16le (native) -> pcm_s16le (native))\n"
    "Output #0, wav, to 'somtemp.wav':\n"
    "  Stream #0:0: Audio: pcm_s16le ([1][0][0][0] / 0x0001), 48000 Hz, mono, s16, 768 kb/s\n"
    "    Metadata:\n"
    "      DURATION        : 00:00:03.000000000\n"
    "size=       2kB time=00:00:00.02 bitrate= 797.3kbits/s speed=2.37e+03x    \r"
    "size=     260kB time=00:00:03.01 bitrate= 705.8kbits/s speed=1.07e+03x    \n"
    "video:0kB audio:281kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: "
    "0.027083%\n";

// Three inputs, each with its own length.
const char kThreeInputs[] =
    "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'c3.mp4':\n"
    "  Duration: 00:00:03.00, start: 0.000000, bitrate: 173 kb/s\n"
    "  Stream #0:0[0x1](und): Video: h264 (Constrained Baseline) (avc1 / 0x31637661), "
    "yuv420p(progressive), 160x120 [SAR 1:1 DAR 4:3], 171 kb/s, 10 fps, 10 tbr, 10240 tbn "
    "(default)\n"
    "Guessed Channel Layout for Input Stream #1.0 : mono\n"
    "Input #1, wav, from 'a25.wav':\n"
    "  Metadata:\n"
    "    encoder         : Lavf59.27.100\n"
    "  Duration: 00:00:02.50, bitrate: 768 kb/s\n"
    "  Stream #1:0: Audio: pcm_s16le ([1][0][0][0] / 0x0001), 48000 Hz, mono, s16, 768 kb/s\n"
    "Input #2, png_pipe, from 'wmh.png':\n"
    "  Duration: N/A, bitrate: N/A\n"
    "  Stream #2:0: Video: png, rgba(pc), 320x240 [SAR 1:1 DAR 4:3], 25 fps, 25 tbr, 25 tbn\n"
    "Stream mapping:\n"
    "  Stream #1:0 -> #0:1 (pcm_s16le (native) -> aac (native))\n"
    "frame=    1 fps=0.0 q=0.0 size=       0kB time=00:00:00.00 bitrate=N/A speed=   0x    \r"
    "frame=   30 fps=0.0 q=-1.0 Lsize=      25kB time=00:00:02.70 bitrate=  76.4kbits/s "
    "speed=41.7x    \n"
    "[aac @ 0x55f78dd0ec80] Qavg: 667.184\n";

// Text for failure messages: the value with up to 10 significant digits, or "none" when empty.
QString Describe(const std::optional<double>& value) {
  return value ? QString::number(*value, 'g', 10) : QStringLiteral("none");
}

// NaN stands for "none".
void CompareOptional(const std::optional<double>& actual, double expected, const QByteArray& what) {
  const QString message = QString::fromUtf8(what) + QStringLiteral(": ") + Describe(actual);
  // An expected NaN requires that nothing was read at all; any value held, even NaN, fails.
  if (std::isnan(expected)) {
    QVERIFY2(!actual, qPrintable(message));
  } else {
    // Compares within 1e-9 rather than exactly, so a sum such as 3600 + 120 + 3.04 for 01:02:03.04
    // need not match the literal 3723.04 bit for bit.
    QVERIFY2(actual && std::abs(*actual - expected) < 1e-9, qPrintable(message));
  }
}

// "3,N/A" for one duration of 3 s and one unknown.
QString DurationsText(const FfmpegProgress& progress) {
  QStringList parts;
  // One entry per input duration in the order read, "N/A" for an unknown one; no durations give an
  // empty string, as the "nothing written" row expects.
  for (const auto& d : progress.durations())
    parts << (d ? QString::number(*d, 'g', 10) : QStringLiteral("N/A"));
  return parts.join(QLatin1Char(','));
}

}  // namespace

class TestFfmpegProgress : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives ffmpeg's text, the durations it should yield, and the last time and speed, NaN
  // where none should be known.
  void ReadsWhatFfmpegWrote_data() {
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("durations");
    QTest::addColumn<double>("time");
    QTest::addColumn<double>("speed");

    // The PNG input reports Duration: N/A, adding an unknown entry; the last progress line ends
    // with a line feed, not a carriage return, and still counts.
    QTest::addRow("video job: clip and image")
        << QByteArray(kWatermarkRun) << "3,N/A" << 3.01 << 31.8;
    // The three upper-case DURATION tags add no entries, leaving "3"; speed=1.07e+03x reads as
    // 1070.
    QTest::addRow("audio only: no frame count, speed with exponent")
        << QByteArray(kSoundFromMatroska) << "3" << 3.01 << 1070.0;
    // Durations keep input order, 3, 2.5 and unknown; lines such as Guessed Channel Layout and the
    // trailing aac line change nothing.
    QTest::addRow("several inputs in their order")
        << QByteArray(kThreeInputs) << "3,2.5,N/A" << 2.7 << 41.7;
    QTest::addRow("nothing written") << QByteArray() << "" << kNone << kNone;
    QTest::addRow("only headers")
        << QByteArray("Input #0, wav, from 'a.wav':\n  Duration: 00:02:00.00, bitrate: 768 kb/s\n")
        << "120" << kNone << kNone;
    // 01:02:03.04 is 3600 + 120 + 3.04 = 3723.04 seconds; a Duration line alone sets no time.
    QTest::addRow("long input")
        << QByteArray("  Duration: 01:02:03.04, start: 0.000000, bitrate: 1 kb/s\n") << "3723.04"
        << kNone << kNone;
    // time=N/A on the first progress line leaves both time and speed unknown.
    QTest::addRow("time=N/A before any position")
        << QByteArray(
               "frame=    0 fps=0.0 q=0.0 size=       0kB time=N/A bitrate=N/A "
               "speed=N/A    \r")
        << "" << kNone << kNone;
    // A later N/A line keeps the last known time 1.5 and speed 2.5 rather than clearing them.
    QTest::addRow("time=N/A after a position keeps it")
        << QByteArray(
               "size=     260kB time=00:00:01.50 bitrate= 705.8kbits/s speed=2.5x    \r"
               "size=     260kB time=N/A bitrate=N/A speed=N/A    \r")
        << "" << 1.5 << 2.5;
    // The progress reports -0.02 as time 0, while ParseClock itself returns -0.02; speed=N/A
    // leaves speed unknown.
    QTest::addRow("position before the start counts as the start")
        << QByteArray("size=       0kB time=-00:00:00.02 bitrate=N/A speed=N/A    \r") << "" << 0.0
        << kNone;
    // Sizes in KiB instead of kB do not stop the line from being read.
    QTest::addRow("KiB, video")
        << QByteArray(
               "frame=   30 fps=0.0 q=-1.0 Lsize=      59KiB time=00:00:03.01 bitrate= "
               "160.0kbits/s speed=31.8x    \n")
        << "" << 3.01 << 31.8;
    QTest::addRow("KiB, audio") << QByteArray(
                                       "size=     260KiB time=00:00:03.01 bitrate= 705.8kbits/s "
                                       "speed=1.07e+03x    \n")
                                << "" << 3.01 << 1070.0;
    // With CRLF endings the last completed line, time 2 and speed 3, wins over the first.
    QTest::addRow("carriage return and line feed")
        << QByteArray(
               "  Duration: 00:00:03.00, start: 0.000000, bitrate: 173 kb/s\r\n"
               "size=       2kB time=00:00:01.00 bitrate= 1kbits/s speed=2x\r\n"
               "size=       4kB time=00:00:02.00 bitrate= 1kbits/s speed=3x\r\n")
        << "3" << 2.0 << 3.0;
  }

  // Feeds each row whole, then again to a fresh FfmpegProgress for every piece size, so a result
  // cannot hang on where the text happens to be split, e.g. a time value cut between pieces of 7.
  void ReadsWhatFfmpegWrote() {
    QFETCH(QByteArray, output);
    QFETCH(QString, durations);
    QFETCH(double, time);
    QFETCH(double, speed);

    // Pipes hand the text over in pieces of any size, cut anywhere.
    for (const qsizetype piece :
         {qsizetype{0}, qsizetype{1}, qsizetype{2}, qsizetype{3}, qsizetype{7}, qsizetype{64}}) {
      FfmpegProgress progress;
      // Piece 0 stands for one Feed of the whole output.
      if (piece == 0) {
        progress.Feed(
            std::string_view(output.constData(), static_cast<std::size_t>(output.size())));
      } else {
        // mid returns a shorter last piece when fewer than piece bytes remain, so every byte is
        // fed once and in order.
        for (qsizetype at = 0; at < output.size(); at += piece) {
          const QByteArray part = output.mid(at, piece);
          progress.Feed(std::string_view(part.constData(), static_cast<std::size_t>(part.size())));
        }
      }
      const QByteArray how = "in pieces of " + QByteArray::number(piece);
      // Durations are compared as joined text so a failure prints the list actually read.
      QVERIFY2(DurationsText(progress) == durations,
               qPrintable(how + ": " + DurationsText(progress).toUtf8()));
      CompareOptional(progress.time(), time, how + " time");
      // QVERIFY2 inside CompareOptional returns only from that helper; checking currentTestFailed
      // here stops the loop from going on to further piece sizes after a failure.
      if (QTest::currentTestFailed()) return;
      CompareOptional(progress.speed(), speed, how + " speed");
      if (QTest::currentTestFailed()) return;
    }
  }

  // The position moves with each progress line as it ends, not before.
  // A tool that writes without line breaks: what comes after is still read.
  void LongLineDoesNotStopTheReading() {
    FfmpegProgress progress;
    // Ten Feeds of 1 MiB of 'x' with no line break make 10 MiB of one unended line.
    const std::string noise(1024 * 1024, 'x');
    for (int i = 0; i < 10; ++i) progress.Feed(noise);
    // The leading carriage return ends the noise line; the progress line after it, ended by its
    // own carriage return, must still give time 1.5 and speed 3.1.
    progress.Feed("\rframe=   15 fps=0.0 q=28.0 size=       1kB time=00:00:01.50 bitrate=   5.4kbits/s speed=3.1x    \r");
    CompareOptional(progress.time(), 1.5, "time");
    CompareOptional(progress.speed(), 3.1, "speed");
  }

  void PositionFollowsEachLine() {
    FfmpegProgress progress;
    progress.Feed(
        "  Duration: 00:00:30.00, start: 0.000000, bitrate: 470 kb/s\n"
        "  Duration: N/A, bitrate: N/A\n");
    // Duration lines alone give no position yet.
    QVERIFY(!progress.time());
    progress.Feed(
        "frame=    1 fps=0.0 q=0.0 size=       0kB time=00:00:00.17 bitrate=   "
        "2.2kbits/s speed=18.5x    \r");
    CompareOptional(progress.time(), 0.17, "first line");
    // This line stops inside its time value and has no ending yet, so the position stays at 0.17.
    progress.Feed("frame=   82 fps=0.0 q=25.0 size=       0kB time=00:00:0");
    CompareOptional(progress.time(), 0.17, "line not ended");
    // The rest completes time=00:00:08.27; only now, with the carriage return, does the time move.
    progress.Feed("8.27 bitrate=   0.0kbits/s speed=16.3x    \r");
    CompareOptional(progress.time(), 8.27, "second line");
    CompareOptional(progress.speed(), 16.3, "second line speed");
    progress.Feed(
        "frame=  116 fps=114 q=25.0 size=       0kB time=00:00:11.69 bitrate=   "
        "0.0kbits/s speed=11.5x    \r");
    CompareOptional(progress.time(), 11.69, "third line");
    // Progress lines add no durations: the two Duration lines still read 30 and unknown.
    QCOMPARE(DurationsText(progress), QStringLiteral("30,N/A"));
  }

  // ParseClock takes hours:minutes:seconds, minutes:seconds or seconds alone, with an optional
  // leading minus; anything else gives no value.
  void ParseClock_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("seconds");

    QTest::addRow("seconds with hundredths") << "00:00:03.01" << 3.01;
    QTest::addRow("minutes") << "00:02:00.00" << 120.0;
    QTest::addRow("hours, minutes and seconds") << "01:02:03.50" << 3723.5;
    // Hours have no upper bound: 100 hours is 360000 seconds.
    QTest::addRow("many hours") << "100:00:00.00" << 360000.0;
    QTest::addRow("minutes and seconds") << "01:30" << 90.0;
    QTest::addRow("seconds alone") << "12.5" << 12.5;
    QTest::addRow("zero") << "00:00:00.00" << 0.0;
    QTest::addRow("before the start") << "-00:00:00.02" << -0.02;
    QTest::addRow("N/A") << "N/A" << kNone;
    // Empty text, a lone minus, non-numeric seconds and an empty field between colons all give no
    // value.
    QTest::addRow("empty") << "" << kNone;
    QTest::addRow("only a minus") << "-" << kNone;
    QTest::addRow("letters for seconds") << "00:00:xx" << kNone;
    QTest::addRow("empty field") << "00::03" << kNone;
  }

  void ParseClock() {
    QFETCH(QString, text);
    QFETCH(double, seconds);
    // ParseClock reads bytes, so the row text goes in as its UTF-8 std::string.
    const std::string bytes = text.toStdString();
    const auto parsed = zun::ParseClock(bytes);
    if (std::isnan(seconds)) {
      QVERIFY2(!parsed, qPrintable(Describe(parsed)));
    } else {
      QVERIFY2(parsed && std::abs(*parsed - seconds) < 1e-9, qPrintable(Describe(parsed)));
    }
  }
};

QTEST_APPLESS_MAIN(TestFfmpegProgress)
#include "test_ffmpeg_progress.moc"
