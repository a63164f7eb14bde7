// The media helpers must make what the end-to-end tests assume they make, or those tests would
// pass or fail for the wrong reason.

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "support/media.h"

using namespace zun::testmedia;

namespace {

// Every maker is asked for this length, and madeFiles accepts a probed duration within 0.15 s of
// it, so anything from 2.85 s to 3.15 s passes.
constexpr double kSeconds = 3.0;
// The clips are made at 160 by 120, and VideoSize and FrameAt must report that size back. The
// watermark uses it too, so its two halves meet at x = 80.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

}  // namespace

class TestMediaSupport : public QObject {
  Q_OBJECT

 private:
  // Holds every made file for the whole run. initTestCase fills it once and the later slots only
  // read from it, so they rely on initTestCase having passed.
  QTemporaryDir dir_;
  QString Path(const char* name) const { return dir_.filePath(name); }

 private slots:
  // Builds every input before any other slot runs. When a maker returns false, LastError supplies
  // the text shown with the failure.
  void initTestCase() {
    QVERIFY2(dir_.isValid(), qPrintable(dir_.errorString()));
    QVERIFY2(MakeNoisyClip(Path("clip.mkv"), kSeconds, kWidth, kHeight), qPrintable(LastError()));
    QVERIFY2(MakeNoisyClip(Path("clip.mp4"), kSeconds, kWidth, kHeight), qPrintable(LastError()));
    QVERIFY2(MakeNoisyWav(Path("sound.wav"), kSeconds), qPrintable(LastError()));
    QVERIFY2(MakeClipNoAudio(Path("silent.mp4"), kSeconds, kWidth, kHeight),
             qPrintable(LastError()));
    QVERIFY2(MakeClipAudioFirst(Path("audiofirst.mkv"), kSeconds, kWidth, kHeight),
             qPrintable(LastError()));
    // An .mp4 name on a file that is not media, so a probe must find no streams instead of going
    // by the extension.
    QVERIFY2(MakeNotMedia(Path("notes.mp4")), qPrintable(LastError()));
    QVERIFY2(MakeWatermarkPng(Path("mark.png"), kWidth, kHeight), qPrintable(LastError()));
  }

  // Each row lists the stream kinds in the order StreamTypes must return them. audiofirst.mkv
  // checks that order is kept, and sound.wav skips the size check because it has no picture.
  void madeFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<bool>("hasPicture");
    const QStringList videoAudio{"video", "audio"};
    QTest::newRow("clip.mkv") << "clip.mkv" << videoAudio << true;
    QTest::newRow("clip.mp4") << "clip.mp4" << videoAudio << true;
    QTest::newRow("sound.wav") << "sound.wav" << QStringList{"audio"} << false;
    QTest::newRow("silent.mp4") << "silent.mp4" << QStringList{"video"} << true;
    QTest::newRow("audiofirst.mkv") << "audiofirst.mkv" << QStringList{"audio", "video"} << true;
  }
  void madeFiles() {
    QFETCH(QString, name);
    QFETCH(QStringList, types);
    QFETCH(bool, hasPicture);
    const QString path = dir_.filePath(name);
    QCOMPARE(StreamTypes(path), types);
    const auto seconds = DurationSeconds(path);
    QVERIFY2(seconds, qPrintable(LastError()));
    // Allows 0.15 s either way: a 3.0 s request probed at 3.1 s passes, and one probed at 3.2 s
    // fails and prints 3.2.
    QVERIFY2(qAbs(*seconds - kSeconds) <= 0.15, qPrintable(QString::number(*seconds)));
    if (hasPicture) {
      const auto size = VideoSize(path);
      QVERIFY2(size, qPrintable(LastError()));
      QCOMPARE(*size, QSize(kWidth, kHeight));
    }
  }

  void notMediaHasNoStreams() {
    // Each probe of the non-media file must log a warning naming it. ignoreMessage both hides that
    // warning and fails the slot if it never comes, so one is registered before each call.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("notes\\.mp4"));
    QCOMPARE(StreamTypes(Path("notes.mp4")), QStringList{});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("notes\\.mp4"));
    QVERIFY(!DurationSeconds(Path("notes.mp4")));
  }

  void noiseOnlyStretchIsQuiet_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("pcm in mkv") << "clip.mkv";
    QTest::newRow("aac in mp4") << "clip.mp4";
    QTest::newRow("wav") << "sound.wav";
    QTest::newRow("audio first") << "audiofirst.mkv";
  }
  void noiseOnlyStretchIsQuiet() {
    QFETCH(QString, name);
    const QString path = dir_.filePath(name);
    // The second number is a length, since 1.0 follows a start of 1.5. The first read covers 0.1
    // to 0.8 s, where only noise is expected; the second covers 1.5 to 2.5 s, where the tone is.
    const auto noise = RmsDb(path, 0.1, 0.7);
    const auto tone = RmsDb(path, 1.5, 1.0);
    QVERIFY2(noise && tone, qPrintable(LastError()));
    const QString levels = QString("noise %1 dB, tone %2 dB").arg(*noise).arg(*tone);
    // White noise of amplitude 0.05 is about -31 dB; a 0.5 sine about -9 dB.
    QVERIFY2(*noise > -40 && *noise < -24, qPrintable(levels));
    QVERIFY2(*tone > -14 && *tone < -5, qPrintable(levels));
    // Besides the absolute bands, the tone must stand at least 10 dB above the noise. With the
    // expected -9 and -31 dB, the gap is about 22 dB.
    QVERIFY2(*tone - *noise > 10, qPrintable(levels));
  }

  void noSoundHasNoLevel() {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("silent\\.mp4"));
    // A clip with no sound must give no level at all, not merely a very low one.
    QVERIFY(!RmsDb(Path("silent.mp4"), 0.0, 1.0));
  }

  // The left half must be opaque magenta and the right half fully transparent. At 160 wide,
  // columns 0 to 79 are magenta and 80 to 159 are clear, and the probes sit on both sides of that
  // border and in opposite corners.
  void watermarkIsHalfMagentaHalfClear() {
    QImage mark;
    QVERIFY(mark.load(Path("mark.png"), "PNG"));
    QCOMPARE(mark.size(), QSize(kWidth, kHeight));
    QVERIFY(mark.hasAlphaChannel());
    const QRgb magenta = qRgba(255, 0, 255, 255);
    QCOMPARE(mark.pixel(0, 0), magenta);
    QCOMPARE(mark.pixel(kWidth / 2 - 1, kHeight - 1), magenta);
    QCOMPARE(qAlpha(mark.pixel(kWidth / 2, 0)), 0);
    QCOMPARE(qAlpha(mark.pixel(kWidth - 1, kHeight - 1)), 0);
  }

  void frameAt() {
    const auto frame = FrameAt(Path("clip.mkv"), 1.5);
    QVERIFY2(frame, qPrintable(LastError()));
    QCOMPARE(frame->size(), QSize(kWidth, kHeight));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("notes\\.mp4"));
    QVERIFY(!FrameAt(Path("notes.mp4"), 0.0));
  }

  void sameBytes() {
    QVERIFY(!FileBytes(Path("clip.mkv")).isEmpty());
    QVERIFY(SameBytes(Path("clip.mkv"), Path("clip.mkv")));
    // Same size and kind of file, yet the contents differ, so the comparison must look at the
    // bytes.
    QVERIFY(!SameBytes(Path("clip.mkv"), Path("audiofirst.mkv")));
    // A missing file never matches, even an existing one.
    QVERIFY(!SameBytes(Path("clip.mkv"), Path("missing.mkv")));
  }
};

QTEST_APPLESS_MAIN(TestMediaSupport)
#include "test_media_support.moc"
