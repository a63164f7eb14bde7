// Between the waveform's selection and the noise page's two time fields (a start and a length),
// the excerpt a preview cleans, and the words of the preview's tool runs.

#include <QtTest>
#include <optional>

#include "ops/noise_preview.h"
#include "ops/noise_selection.h"

using zun::TimeStretch;
using MaybeStretch = std::optional<TimeStretch>;
// Registers the optional stretch with Qt's meta-type system, so it can serve as a test column and
// be read back by QFETCH.
Q_DECLARE_METATYPE(MaybeStretch)

namespace {

// Row helpers: None marks input that yields no stretch, and Some gives a start and a length in
// seconds.
MaybeStretch None() { return std::nullopt; }
MaybeStretch Some(double start, double length) { return TimeStretch{start, length}; }

// Copies tool words into a QStringList in order, for comparing with list literals.
QStringList Words(const std::vector<std::string>& words) {
  QStringList list;
  for (const auto& word : words) list << QString::fromStdString(word);
  return list;
}

}  // namespace

class TestNoiseSelection : public QObject {
  Q_OBJECT

 private slots:
  // FormatClock writes hours, minutes and seconds with milliseconds, rounding to the nearest
  // millisecond first. 59.9996 rounds to 60.000 and carries into 00:01:00.000, while 2.0004999
  // rounds down. 3723.25 is one hour, two minutes and 3.25 seconds. Hours grow past two digits
  // (360000 s is 100 hours), and negatives read as zero.
  void Clock_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "00:00:00.000";
    QTest::newRow("milliseconds") << 1.5 << "00:00:01.500";
    QTest::newRow("rounded to the millisecond") << 2.0004999 << "00:00:02.000";
    QTest::newRow("rounding carries into the minute") << 59.9996 << "00:01:00.000";
    QTest::newRow("hours, minutes, seconds") << 3723.25 << "01:02:03.250";
    QTest::newRow("hours widen") << 360000.0 << "100:00:00.000";
    QTest::newRow("negative reads as zero") << -3.0 << "00:00:00.000";
  }

  void Clock() {
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(zun::FormatClock(seconds)), text);
  }

  // 5.25 plus 1.5 would end at 6.75, yet the second field reads 00:00:01.500, the length.
  void SelectionToFields() {
    // The second field is a length, as the job hands it to ffmpeg's -t.
    const zun::NoiseFields fields = zun::FieldsForStretch({5.25, 1.5});
    QCOMPARE(QString::fromStdString(fields.start), "00:00:05.250");
    QCOMPARE(QString::fromStdString(fields.length), "00:00:01.500");
  }

  // StretchFromFields accepts clock text with or without milliseconds, and plain seconds. It gives
  // none for a half-typed time, an empty or zero length, or a negative start. The second field is
  // a length, so "00:00:07" after a start of five means from five to twelve.
  void FieldsToSelection_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("length");
    QTest::addColumn<MaybeStretch>("stretch");
    QTest::newRow("start values") << "00:00:00"
                                  << "00:00:01" << Some(0, 1);
    QTest::newRow("as the selection writes them") << "00:00:05.250"
                                                  << "00:00:01.500" << Some(5.25, 1.5);
    QTest::newRow("plain seconds, as ffmpeg takes them") << "7"
                                                         << "0.5" << Some(7, 0.5);
    QTest::newRow("start 5, end 7: seven seconds from five") << "00:00:05"
                                                             << "00:00:07" << Some(5, 7);
    QTest::newRow("half typed") << "00:00:"
                                << "00:00:01" << None();
    QTest::newRow("empty length") << "00:00:02"
                                  << "" << None();
    QTest::newRow("zero length") << "00:00:02"
                                 << "0" << None();
    QTest::newRow("negative start") << "-1"
                                    << "1" << None();
  }

  void FieldsToSelection() {
    QFETCH(QString, start);
    QFETCH(QString, length);
    QFETCH(MaybeStretch, stretch);
    QCOMPARE(zun::StretchFromFields(start.toStdString(), length.toStdString()), stretch);
  }

  // A selection drawn and written back reads the same, to the millisecond.
  void RoundTrip() {
    // The three stretches carry milliseconds, and one starts a millisecond before the hour; each
    // must survive formatting and parsing to within a millionth of a second.
    for (const TimeStretch stretch :
         {TimeStretch{0.06, 1.94}, TimeStretch{3599.999, 0.5}, TimeStretch{12.345, 0.678}}) {
      const zun::NoiseFields fields = zun::FieldsForStretch(stretch);
      const MaybeStretch read = zun::StretchFromFields(fields.start, fields.length);
      QVERIFY(read);
      QVERIFY(std::abs(read->start - stretch.start) < 1e-6);
      QVERIFY(std::abs(read->length - stretch.length) < 1e-6);
    }
  }

  // Clip cuts against a 10-second sound. 9 + 2 would end at 11, so the length drops to 1, and a
  // stretch starting at 12 lies wholly past the end and clips to none.
  void Clip_data() {
    QTest::addColumn<MaybeStretch>("stretch");
    QTest::addColumn<MaybeStretch>("clipped");
    QTest::newRow("inside") << Some(1, 2) << Some(1, 2);
    QTest::newRow("past the end") << Some(9, 2) << Some(9, 1);
    QTest::newRow("beyond the sound") << Some(12, 2) << None();
  }

  void Clip() {
    QFETCH(MaybeStretch, stretch);
    QFETCH(MaybeStretch, clipped);
    // Every row of this table holds a stretch, so *stretch always has a value here.
    QCOMPARE(zun::ClipStretch(*stretch, 10.0), clipped);
  }

  // PreviewExcerpt picks five seconds to clean. It starts where the selection ends (1 + 1 = 2, so
  // from 2 to 7). If that would pass the end, it takes the last five seconds (55 to 60 in a
  // 60-second sound). A sound shorter than five seconds is taken whole.
  void Excerpt_data() {
    QTest::addColumn<MaybeStretch>("selection");
    QTest::addColumn<double>("duration");
    QTest::addColumn<MaybeStretch>("excerpt");
    QTest::newRow("right after the selection") << Some(1, 1) << 60.0 << Some(2, 5);
    QTest::newRow("near the end: the last five seconds") << Some(55, 2) << 60.0 << Some(55, 5);
    QTest::newRow("shorter sound: all of it") << Some(0.5, 1) << 3.0 << Some(0, 3);
  }

  void Excerpt() {
    QFETCH(MaybeStretch, selection);
    QFETCH(double, duration);
    QFETCH(MaybeStretch, excerpt);
    // The result is wrapped in an optional so that it compares with the column's type.
    QCOMPARE(MaybeStretch(zun::PreviewExcerpt(*selection, duration)), excerpt);
  }

  // Four runs: ffmpeg cuts the selected noise and the excerpt to wav work files, sox profiles the
  // noise, and sox cleans the excerpt with that profile at the given amount. The times reach -ss
  // and -t as clock text, and the source path with a blank stays one word.
  void PreviewRuns() {
    const zun::PreviewFiles files = zun::PreviewPaths("/tmp/w/");
    const auto steps = zun::PreviewSteps("/usr/bin/ffmpeg", "/usr/bin/sox", "/m/a b.mkv",
                                         {1.5, 0.5}, {2, 5}, "0.21", files);
    QCOMPARE(steps.size(), std::size_t{4});
    QCOMPARE(Words(steps[0].words),
             QStringList({"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-ss",
                          "00:00:01.500", "-t", "00:00:00.500", "-i", "/m/a b.mkv", "-vn", "-sn",
                          "-dn", "/tmp/w/preview-noise.wav"}));
    // mid(5) skips the first five words, the "-nostdin" to "-y" part that step 0 shows in full,
    // and compares from -ss on.
    QCOMPARE(Words(steps[1].words).mid(5),
             QStringList({"-ss", "00:00:02.000", "-t", "00:00:05.000", "-i", "/m/a b.mkv", "-vn",
                          "-sn", "-dn", "/tmp/w/preview-excerpt.wav"}));
    QCOMPARE(steps[2].program, "/usr/bin/sox");
    QCOMPARE(Words(steps[2].words), QStringList({"/tmp/w/preview-noise.wav", "-n", "noiseprof",
                                                 "/tmp/w/preview-profile.prof"}));
    QCOMPARE(Words(steps[3].words),
             QStringList({"/tmp/w/preview-excerpt.wav", "/tmp/w/preview-clean.wav", "noisered",
                          "/tmp/w/preview-profile.prof", "0.21"}));
  }
};

QTEST_APPLESS_MAIN(TestNoiseSelection)
#include "test_noise_selection.moc"
