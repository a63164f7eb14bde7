/*
 * Checks the size-reduction job without running any tool. PlanReduce turns a target size in bytes,
 * a length in seconds and the presence of sound into video and sound rates and the least size that
 * can work. ProposedTargetMB suggests a target, and ReduceDestinationFor names the output.
 * ReduceSizeSteps builds a two-pass ffmpeg run from the plan's rates, the options and a log
 * prefix, and PassLogFiles lists that prefix's log files.
 */
#include <QtTest>

#include "ops/reduce_size.h"

namespace {

// Copies the words into a QStringList in order, so they compare with the list columns.
QStringList ToList(const std::vector<std::string>& words) {
  QStringList list;
  for (const auto& w : words) list << QString::fromStdString(w);
  return list;
}

}  // namespace

class TestReduceSize : public QObject {
  Q_OBJECT

 private slots:
  // The size arithmetic: target bytes and length in, rates and the least size out.
  void plan_data() {
    // The rows show the sound rate stepping down from 96 to 64, 48 and 32 kb/s as the target
    // shrinks, while video takes what is left, rounded down.
    QTest::addColumn<qint64>("target");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("audio");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("video");
    QTest::addColumn<int>("sound");
    QTest::addColumn<qint64>("smallest");

    // 240 kb/s in all; 97 % of it less 10 kb/s for the container leaves 222.8.
    QTest::newRow("0.3 MB for 10 s")
        << qint64(300000) << 10.0 << true << true << 158 << 64 << qint64(85052);
    // Without sound all 222.8 kb/s go to video, 222 after rounding down. The least size 43815
    // agrees with (24 + 10) kb/s divided by 0.97 for 10 s, rounded up to a whole byte.
    QTest::newRow("same without sound")
        << qint64(300000) << 10.0 << false << true << 222 << 0 << qint64(43815);
    // 10 MB over 60 s is 1333.3 kb/s; 97 % of that, less 10, is 1283.3, and less 96 for sound
    // leaves 1187.
    QTest::newRow("10 MB for a minute: full sound")
        << qint64(10000000) << 60.0 << true << true << 1187 << 96 << qint64(510310);
    // 200 kB over 10 s is 160 kb/s; 155.2 − 10 − 48 leaves 97.2, so 97.
    QTest::newRow("0.2 MB for 10 s: 48 kb/s sound")
        << qint64(200000) << 10.0 << true << true << 97 << 48 << qint64(85052);
    // 80 kb/s gives 77.6 − 10 = 67.6, and less 32 for sound leaves 35.6, so 35.
    QTest::newRow("0.1 MB for 10 s: least sound")
        << qint64(100000) << 10.0 << true << true << 35 << 32 << qint64(85052);
    // 85052 bytes over 10 s is 68.04 kb/s; 66.0 − 10 − 32 leaves 24 for video, the lowest video
    // rate any fitting row shows.
    QTest::newRow("the least that fits")
        << qint64(85052) << 10.0 << true << true << 24 << 32 << qint64(85052);
    // One byte below 85052 the plan no longer fits, and smallestBytes still reports the least
    // size, 85052.
    QTest::newRow("one byte less")
        << qint64(85051) << 10.0 << true << false << 0 << 0 << qint64(85052);
    QTest::newRow("far too small")
        << qint64(1000) << 10.0 << true << false << 0 << 0 << qint64(85052);
    // With no length the plan does not fit, and the least size is 0.
    QTest::newRow("no length") << qint64(300000) << 0.0 << true << false << 0 << 0 << qint64(0);
  }

  void plan() {
    QFETCH(qint64, target);
    QFETCH(double, seconds);
    QFETCH(bool, audio);
    QFETCH(bool, fits);
    QFETCH(int, video);
    QFETCH(int, sound);
    QFETCH(qint64, smallest);
    const zun::ReducePlan plan = zun::PlanReduce(target, seconds, audio);
    QCOMPARE(plan.fits, fits);
    QCOMPARE(plan.smallestBytes, smallest);
    if (!fits) return;
    QCOMPARE(plan.videoKbps, video);
    QCOMPARE(plan.audioKbps, sound);
    // What the plan spends, with the container's share, stays within the target.
    const double bytes = (plan.videoKbps + plan.audioKbps + 10.0) * 1000.0 / 8.0 * seconds;
    QVERIFY(bytes <= static_cast<double>(target));
  }

  // The rows agree with half the source in megabytes, cut down to two decimals and never below
  // 0.01. Halving 1075373 bytes gives 0.5377, so 0.53, and halving 1000 bytes gives only 0.0005,
  // yet the row expects 0.01.
  void proposedTarget_data() {
    QTest::addColumn<qint64>("source");
    QTest::addColumn<double>("target");
    QTest::newRow("20 MB") << qint64(20000000) << 10.0;
    QTest::newRow("rounded down") << qint64(1075373) << 0.53;
    QTest::newRow("tiny") << qint64(1000) << 0.01;
  }

  void proposedTarget() {
    QFETCH(qint64, source);
    QFETCH(double, target);
    QCOMPARE(zun::ProposedTargetMB(source), target);
  }

  // The name gets "_small" and always ends in ".mp4", whatever container the source had, or none.
  void destination_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::newRow("mp4") << "/home/ana/clip.mp4"
                         << "/home/ana/clip_small.mp4";
    QTest::newRow("other container") << "/v/trip.mkv"
                                     << "/v/trip_small.mp4";
    QTest::newRow("no extension") << "/v/trip"
                                  << "/v/trip_small.mp4";
  }

  void destination() {
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QCOMPARE(QString::fromStdString(zun::ReduceDestinationFor(source.toStdString())), destination);
  }

  // Pass 1 reads only the picture and writes to ffmpeg's null output. Pass 2 adds the first sound
  // stream at the planned rate, or -an when that rate is 0, and writes the destination with
  // faststart. Both passes share the log prefix, and resize puts "-s 1280x720" after the preset.
  void words_data() {
    QTest::addColumn<bool>("resize");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<int>("sound");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");

    const QStringList head{"-i", "/v/a clip.avi", "-map", "0:v:0"};
    const QStringList log{"-passlogfile", "/tmp//ZunVideoTools_1/reduce_pass"};
    const QStringList endFirst{"-an", "-f", "null", "-"};
    const QStringList endSecond{"-movflags", "+faststart", "/v/a clip_small.mp4"};
    QTest::newRow("sound, medium")
        << false << "medium" << 64
        << head + QStringList{"-c:v",    "libx264", "-preset", "medium", "-pix_fmt",
                              "yuv420p", "-b:v",    "158k",    "-pass",  "1"} +
               log + endFirst
        << head + QStringList{"-map",     "0:a:0",   "-c:v", "libx264", "-preset", "medium",
                              "-pix_fmt", "yuv420p", "-b:v", "158k",    "-pass",   "2"} +
               log + QStringList{"-c:a", "aac", "-b:a", "64k"} + endSecond;
    QTest::newRow("no sound, resized, slow")
        << true << "slow" << 0
        << head + QStringList{"-c:v",     "libx264", "-preset", "slow", "-s",    "1280x720",
                              "-pix_fmt", "yuv420p", "-b:v",    "158k", "-pass", "1"} +
               log + endFirst
        << head + QStringList{"-c:v",     "libx264", "-preset", "slow", "-s",    "1280x720",
                              "-pix_fmt", "yuv420p", "-b:v",    "158k", "-pass", "2"} +
               log + QStringList{"-an"} + endSecond;
  }

  // fits is set by hand here, and video is 158 kb/s in both rows, so only sound, resize and preset
  // vary.
  void words() {
    QFETCH(bool, resize);
    QFETCH(QString, preset);
    QFETCH(int, sound);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    zun::ReduceInput in;
    in.source = "/v/a clip.avi";
    in.destination = "/v/a clip_small.mp4";
    in.passLogPrefix = "/tmp//ZunVideoTools_1/reduce_pass";
    in.plan.fits = true;
    in.plan.videoKbps = 158;
    in.plan.audioKbps = sound;
    in.options.resize = resize;
    in.options.preset = preset.toStdString();
    in.ffmpeg = "/usr/bin/ffmpeg";

    const auto steps = zun::ReduceSizeSteps(in);
    QCOMPARE(steps.size(), std::size_t(2));
    QCOMPARE(ToList(steps[0].args.Words()), first);
    QCOMPARE(ToList(steps[1].args.Words()), second);
    QCOMPARE(QString::fromStdString(steps[0].status),
             QStringLiteral("Analysing the video (pass 1 of 2)..."));
    QCOMPARE(QString::fromStdString(steps[1].status),
             QStringLiteral("Reducing the size (pass 2 of 2)..."));
    for (const auto& step : steps) {
      QCOMPARE(QString::fromStdString(step.program), QStringLiteral("/usr/bin/ffmpeg"));
      // Both passes follow the length of their first input, the source.
      QCOMPARE(step.length.kind, zun::StepLength::Kind::FirstInput);
      QVERIFY(step.showStatus);
      QVERIFY(!step.hold);
    }
    // Pass 1 leaves the two log files named from the prefix with "-0.log"; pass 2's only output is
    // the destination.
    QCOMPARE(ToList(steps[0].outputs),
             (QStringList{"/tmp//ZunVideoTools_1/reduce_pass-0.log",
                          "/tmp//ZunVideoTools_1/reduce_pass-0.log.mbtree"}));
    QCOMPARE(ToList(steps[1].outputs), QStringList{"/v/a clip_small.mp4"});
  }

  // PassLogFiles adds the two ".temp" names to the pair that pass 1 reports, four files in all.
  void passLogs() {
    QCOMPARE(ToList(zun::PassLogFiles("/w/p")),
             (QStringList{"/w/p-0.log", "/w/p-0.log.mbtree", "/w/p-0.log.temp",
                          "/w/p-0.log.mbtree.temp"}));
  }
};

QTEST_APPLESS_MAIN(TestReduceSize)
#include "test_reduce_size.moc"
