/*
 * Checks the screen recording helpers from ops/screen_record.h against fixed tables, using Qt's
 * data-driven tests where each *_data slot adds rows and the matching slot runs once per row. The
 * words test builds a RecordInput per row and compares the whole ffmpeg argument list, program,
 * status text, length kind and outputs of the Step that ScreenRecordStep returns. The destination
 * test checks the file name built from a folder and a time. The partial test checks the hidden
 * partial path derived from a destination. initTestCase must run first, because the expected
 * destination names hold UTC times.
 */
#include <QtTest>
#include <cstdlib>
#include <ctime>

#include "ops/screen_record.h"

namespace {

// Copies each std::string into a QStringList in order, so the step's words can be compared with a
// QStringList expectation.
QStringList ToList(const std::vector<std::string>& words) {
  QStringList list;
  for (const auto& w : words) list << QString::fromStdString(w);
  return list;
}

}  // namespace

class TestScreenRecord : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Names carry the local time; the table is written for UTC.
    setenv("TZ", "UTC", 1);
    // tzset makes the C library reread TZ after setenv; without it, local time conversions could
    // keep using the zone loaded before.
    tzset();
  }

  void words_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("sound");
    QTest::addColumn<QStringList>("soundIn");
    QTest::addColumn<QStringList>("soundOut");
    // The sound kind travels through the table as an int and is cast back in words; with None, no
    // sound words are expected on either side of the video options.
    QTest::newRow("screen only") << ":0" << int(zun::SoundInput::None) << QStringList{}
                                 << QStringList{};
    QTest::newRow("PulseAudio")
        << ":99.0" << int(zun::SoundInput::Pulse)
        << QStringList{"-thread_queue_size", "512", "-f", "pulse", "-i", "default"}
        << QStringList{"-c:a", "aac", "-b:a", "128k"};
    QTest::newRow("ALSA") << "localhost:10.0" << int(zun::SoundInput::Alsa)
                          << QStringList{"-thread_queue_size", "512", "-f", "alsa", "-i", "default"}
                          << QStringList{"-c:a", "aac", "-b:a", "128k"};
  }

  void words() {
    QFETCH(QString, display);
    QFETCH(int, sound);
    QFETCH(QStringList, soundIn);
    QFETCH(QStringList, soundOut);
    zun::RecordInput in;
    in.display = display.toStdString();
    in.sound = static_cast<zun::SoundInput>(sound);
    // The output path holds a blank, yet it is expected back as one unquoted word, last in the
    // list.
    in.output = "/home/ana/Videos/.screen 1.partial.mp4";
    in.ffmpeg = "/usr/bin/ffmpeg";
    const zun::Step step = zun::ScreenRecordStep(in);
    // The crop filter rounds width and height down to even numbers, e.g. 1366x769 gives
    // trunc(683)*2 = 1366 and trunc(384.5)*2 = 768.
    const QStringList expected = QStringList{"-thread_queue_size", "512", "-probesize", "32",
                                             "-analyzeduration",   "0",   "-f",         "x11grab",
                                             "-framerate",         "25",  "-i",         display} +
                                 soundIn +
                                 QStringList{"-vf",      "crop=trunc(iw/2)*2:trunc(ih/2)*2",
                                             "-c:v",     "libx264",
                                             "-preset",  "fast",
                                             "-pix_fmt", "yuv420p"} +
                                 soundOut + QStringList{"/home/ana/Videos/.screen 1.partial.mp4"};
    QCOMPARE(ToList(step.args.Words()), expected);
    QCOMPARE(QString::fromStdString(step.program), QStringLiteral("/usr/bin/ffmpeg"));
    QCOMPARE(QString::fromStdString(step.status), QStringLiteral("Recording the screen..."));
    // The recording step is expected to carry no known length.
    QCOMPARE(step.length.kind, zun::StepLength::Kind::Unknown);
    QCOMPARE(ToList(step.outputs), QStringList{"/home/ana/Videos/.screen 1.partial.mp4"});
  }

  void destination_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<qint64>("when");
    QTest::addColumn<QString>("destination");
    // 14 December 2026, 09:05:03 UTC.
    QTest::newRow("Videos") << "/home/ana/Videos" << qint64(1797239103)
                            << "/home/ana/Videos/screen_20261214_090503.mp4";
    // A trailing slash in the folder is expected not to be doubled, and time 0 gives the epoch in
    // UTC, 19700101_000000.
    QTest::newRow("folder with slash") << "/tmp/" << qint64(0) << "/tmp/screen_19700101_000000.mp4";
  }

  void destination() {
    QFETCH(QString, folder);
    QFETCH(qint64, when);
    QFETCH(QString, destination);
    // The time is carried as qint64 in the table and cast to time_t for the call.
    QCOMPARE(QString::fromStdString(
                 zun::RecordDestinationFor(folder.toStdString(), static_cast<std::time_t>(when))),
             destination);
  }

  void partial_data() {
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("partial");
    // The partial name is expected to sit in the same directory, with a leading dot and ".partial"
    // before the extension.
    QTest::newRow("mp4") << "/v/screen_1.mp4"
                         << "/v/.screen_1.partial.mp4";
    QTest::newRow("mkv keeps its container") << "/v/talk.mkv"
                                             << "/v/.talk.partial.mkv";
    // With no extension, .mp4 is expected after ".partial".
    QTest::newRow("no extension") << "/v/talk"
                                  << "/v/.talk.partial.mp4";
  }

  void partial() {
    QFETCH(QString, destination);
    QFETCH(QString, partial);
    QCOMPARE(QString::fromStdString(zun::RecordPartialPathFor(destination.toStdString())), partial);
  }
};

// The slots are run without creating a QApplication; none of them touches widgets.
QTEST_APPLESS_MAIN(TestScreenRecord)
#include "test_screen_record.moc"
