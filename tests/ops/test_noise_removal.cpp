/*
 * Checks the tool runs that NoiseRemovalSteps lays out for cleaning noise from a video or a sound
 * file, without running any of them. Example builds the video input and AudioExample derives the
 * sound-only input from it. Each test copies one of them, changes a field or two and reads back
 * the step list. A video job yields six steps (split off the picture, extract the sound, cut the
 * noise sample, profile it, clean the sound, join) and an audio job yields three (cut, profile,
 * clean). The tests pin each step's status, program, words, composed text, outputs and length
 * kind, the encoder options of the join, and how awkward paths come through.
 */
#include <QtTest>

#include "ops/file_names.h"
#include "ops/noise_removal.h"
#include "tools/encoding.h"

namespace {

// Copies the words into a QStringList in the same order, so step results compare directly with the
// QStringList columns of the test rows.
QStringList ToList(const std::vector<std::string>& words) {
  QStringList list;
  for (const auto& w : words) list << QString::fromStdString(w);
  return list;
}

// The worked example: video source, page and Common options at their start values.
zun::NoiseRemovalInput Example() {
  zun::NoiseRemovalInput in;
  in.source = "/home/ana/talk.mkv";
  in.destination = "/home/ana/talk_ZunNR.mp4";
  in.startTime = "00:00:00";
  in.endTime = "00:00:01";
  in.amount = "0.21";
  // Default CommonOptions give "-c:v libx264 -crf 23 -preset medium", which is what the join step
  // of the worked example expects between its inputs and its destination.
  in.encoderOptions = zun::BuildEncoderArgs(zun::CommonOptions{});
  // Work files go in /tmp/w/ and take the source's extension, so the split-off picture here is
  // /tmp/w/vidtemp.mkv.
  in.work = zun::NoiseWorkPaths("/tmp/w/", zun::ExtensionOf(in.source));
  in.ffmpeg = "/usr/bin/ffmpeg";
  in.sox = "/usr/bin/sox";
  return in;
}

// Keeps Example's times, amount and tool paths, switches to audio mode with a wav source and
// destination, and rebuilds the work paths with ".wav".
zun::NoiseRemovalInput AudioExample() {
  zun::NoiseRemovalInput in = Example();
  in.audio = true;
  in.source = "/home/ana/talk.wav";
  in.destination = "/home/ana/talk_ZunNR.wav";
  in.work = zun::NoiseWorkPaths("/tmp/w/", ".wav");
  return in;
}

}  // namespace

// Each slot is one Qt Test case; a slot ending in _data fills a table, and QFETCH reads its rows
// in the slot of the same name, which runs once per row.
class TestNoiseRemoval : public QObject {
  Q_OBJECT

 private slots:
  void workPaths();
  void steps_data();
  void steps();
  void composed_data();
  void composed();
  void amountComposed_data();
  void amountComposed();
  void lengths();
  void mergeOptions_data();
  void mergeOptions();
  void awkwardPaths_data();
  void awkwardPaths();
};

// All lists the five work files in a fixed order: picture, whole sound, cleaned sound, noise
// sample, profile. Only the picture file takes the given extension, and it keeps its case, so
// ".MOV" is not lowered.
void TestNoiseRemoval::workPaths() {
  const auto w = zun::NoiseWorkPaths("/tmp/w/", ".MOV");
  const std::vector<std::string> all = {"/tmp/w/vidtemp.MOV", "/tmp/w/somtemp.wav",
                                        "/tmp/w/somtemplimpo.wav", "/tmp/w/somRuido.wav",
                                        "/tmp/w/somRuidoPerfil.prof"};
  QCOMPARE(ToList(w.All()), ToList(all));
  // A source with no dot in its name adds no extension, which leaves the picture work file bare.
  QCOMPARE(zun::NoiseWorkPaths("/tmp/w/", zun::ExtensionOf("/v/clip")).video,
           std::string("/tmp/w/vidtemp"));
}

// Each row gives the job mode, the two time fields and the source, then per step, in order, the
// expected status, program, words and single output.
void TestNoiseRemoval::steps_data() {
  QTest::addColumn<bool>("audio");
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("end");
  QTest::addColumn<QString>("source");
  QTest::addColumn<QStringList>("statuses");
  QTest::addColumn<QStringList>("programs");
  QTest::addColumn<QList<QStringList>>("words");
  QTest::addColumn<QStringList>("outputs");

  // f and s are the ffmpeg and sox paths that Example sets.
  const QString f = "/usr/bin/ffmpeg";
  const QString s = "/usr/bin/sox";
  const QString src = "/home/ana/talk.mkv";
  const QString dest = "/home/ana/talk_ZunNR.mp4";
  const QStringList profile = {"/tmp/w/somRuido.wav", "-n", "noiseprof",
                               "/tmp/w/somRuidoPerfil.prof"};
  const QStringList videoStatuses = {"Extracting video...", "Extracting audio...",
                                     "Generating sample...", "Generating profile...",
                                     "Cleaning audio...", "Joining audio + video..."};
  // Builds the six expected word lists of a video job. The second time field goes to -t unchanged,
  // so "later noise" asks ffmpeg for seven seconds starting at five, not for the stretch from five
  // to seven.
  const auto videoWords = [&](const QString& source, const QString& video, const QString& from,
                              const QString& to) {
    return QList<QStringList>{
        {"-i", source, "-an", "-vcodec", "copy", video},
        {"-i", source, "/tmp/w/somtemp.wav"},
        {"-i", source, "-vn", "-ss", from, "-t", to, "/tmp/w/somRuido.wav"},
        profile,
        {"/tmp/w/somtemp.wav", "/tmp/w/somtemplimpo.wav", "noisered",
         "/tmp/w/somRuidoPerfil.prof", "0.21"},
        {"-i", "/tmp/w/somtemplimpo.wav", "-i", video, "-c:v", "libx264", "-crf", "23",
         "-preset", "medium", dest}};
  };

  // One output per step, in step order; the profile step's .prof file is taken from the last word
  // of its arguments.
  const auto videoOutputs = [&](const QString& video) {
    return QStringList{video,           "/tmp/w/somtemp.wav", "/tmp/w/somRuido.wav",
                       profile.last(), "/tmp/w/somtemplimpo.wav", dest};
  };

  // ffmpeg splits, extracts, cuts and joins; sox profiles and cleans.
  QTest::newRow("worked example") << false << "00:00:00" << "00:00:01" << src << videoStatuses
                                  << QStringList{f, f, f, s, s, f}
                                  << videoWords(src, "/tmp/w/vidtemp.mkv", "00:00:00", "00:00:01")
                                  << videoOutputs("/tmp/w/vidtemp.mkv");
  QTest::newRow("later noise") << false << "00:00:05" << "00:00:07" << src << videoStatuses
                               << QStringList{f, f, f, s, s, f}
                               << videoWords(src, "/tmp/w/vidtemp.mkv", "00:00:05", "00:00:07")
                               << videoOutputs("/tmp/w/vidtemp.mkv");
  // The source keeps its ".MOV" case in the work file name, so both the split and the join refer
  // to /tmp/w/vidtemp.MOV.
  QTest::newRow("MOV keeps case") << false << "00:00:00" << "00:00:01" << "/v/Take.MOV"
                                  << videoStatuses << QStringList{f, f, f, s, s, f}
                                  << videoWords("/v/Take.MOV", "/tmp/w/vidtemp.MOV", "00:00:00",
                                                "00:00:01")
                                  << videoOutputs("/tmp/w/vidtemp.MOV");
  QTest::newRow("no extension") << false << "00:00:00" << "00:00:01" << "/v/take"
                                << videoStatuses << QStringList{f, f, f, s, s, f}
                                << videoWords("/v/take", "/tmp/w/vidtemp", "00:00:00", "00:00:01")
                                << videoOutputs("/tmp/w/vidtemp");
  // An audio job has no split or extraction. The sample is cut straight from the source and sox
  // cleans the source into the destination, so only three statuses, programs, word lists and
  // outputs follow.
  QTest::newRow("audio example")
      << true << "00:00:00" << "00:00:01" << "/home/ana/talk.wav"
      << QStringList{"Gererating sample...", "Generating profile...", "Cleaning audio..."}
      << QStringList{f, s, s}
      << QList<QStringList>{{"-i", "/home/ana/talk.wav", "-vn", "-ss", "00:00:00", "-t",
                             "00:00:01", "/tmp/w/somRuido.wav"},
                            profile,
                            {"/home/ana/talk.wav", "/home/ana/talk_ZunNR.wav", "noisered",
                             "/tmp/w/somRuidoPerfil.prof", "0.21"}}
      << QStringList{"/tmp/w/somRuido.wav", profile.last(), "/home/ana/talk_ZunNR.wav"};
}

// Every step must be shown and not held, run the expected program with exactly the expected words,
// and list exactly one output.
void TestNoiseRemoval::steps() {
  QFETCH(bool, audio);
  QFETCH(QString, start);
  QFETCH(QString, end);
  QFETCH(QString, source);
  QFETCH(QStringList, statuses);
  QFETCH(QStringList, programs);
  QFETCH(QList<QStringList>, words);
  QFETCH(QStringList, outputs);

  zun::NoiseRemovalInput in = audio ? AudioExample() : Example();
  in.source = source.toStdString();
  in.startTime = start.toStdString();
  in.endTime = end.toStdString();
  // A new source can bring a new extension, so the video work paths are rebuilt; the audio rows
  // keep AudioExample's ".wav" paths.
  if (!audio) in.work = zun::NoiseWorkPaths("/tmp/w/", zun::ExtensionOf(in.source));

  const auto steps = zun::NoiseRemovalSteps(in);
  // A failed count check ends the test here, so the loop below never indexes past the expected
  // lists.
  QCOMPARE(qsizetype(steps.size()), statuses.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto n = qsizetype(i);
    QCOMPARE(QString::fromStdString(steps[i].status), statuses[n]);
    QVERIFY(steps[i].showStatus);
    QVERIFY(!steps[i].hold);
    QCOMPARE(QString::fromStdString(steps[i].program), programs[n]);
    QCOMPARE(ToList(steps[i].args.Words()), words[n]);
    QCOMPARE(ToList(steps[i].outputs), QStringList{outputs[n]});
  }
}

// With quote-free paths the composed string is the plain text users would type.
void TestNoiseRemoval::composed_data() {
  // Composed wraps each path in double quotes and leaves flags, times and the amount bare. The
  // join row has two blanks before each encoder option pair, and Composed keeps them as text,
  // while the words of that step are still single words.
  QTest::addColumn<int>("step");
  QTest::addColumn<QString>("composed");
  QTest::newRow("extract video")
      << 0 << "-i \"/home/ana/talk.mkv\" -an -vcodec copy \"/tmp/w/vidtemp.mkv\"";
  QTest::newRow("extract sound") << 1 << "-i \"/home/ana/talk.mkv\" \"/tmp/w/somtemp.wav\"";
  QTest::newRow("cut sample")
      << 2 << "-i \"/home/ana/talk.mkv\" -vn -ss 00:00:00 -t 00:00:01 \"/tmp/w/somRuido.wav\"";
  QTest::newRow("make profile")
      << 3 << "\"/tmp/w/somRuido.wav\" -n noiseprof \"/tmp/w/somRuidoPerfil.prof\"";
  QTest::newRow("clean sound") << 4 << "\"/tmp/w/somtemp.wav\" \"/tmp/w/somtemplimpo.wav\" "
                                       "noisered \"/tmp/w/somRuidoPerfil.prof\" 0.21";
  QTest::newRow("merge") << 5 << "-i \"/tmp/w/somtemplimpo.wav\" -i \"/tmp/w/vidtemp.mkv\"  "
                                 "-c:v libx264  -crf 23  -preset medium "
                                 "\"/home/ana/talk_ZunNR.mp4\"";
}

// Every row reads the same Example job and picks one step by its index.
void TestNoiseRemoval::composed() {
  QFETCH(int, step);
  QFETCH(QString, composed);
  const auto steps = zun::NoiseRemovalSteps(Example());
  QCOMPARE(QString::fromStdString(steps[std::size_t(step)].args.Composed()), composed);
}

// The amount is passed on as text. An empty amount leaves the clean step ending in a blank and an
// empty last word, while "0.3 x" becomes two words.
void TestNoiseRemoval::amountComposed_data() {
  QTest::addColumn<bool>("audio");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<QString>("composed");
  QTest::addColumn<QStringList>("words");
  QTest::newRow("video, empty")
      << false << ""
      << "\"/tmp/w/somtemp.wav\" \"/tmp/w/somtemplimpo.wav\" noisered "
         "\"/tmp/w/somRuidoPerfil.prof\" "
      << QStringList{"/tmp/w/somtemp.wav", "/tmp/w/somtemplimpo.wav", "noisered",
                     "/tmp/w/somRuidoPerfil.prof", ""};
  QTest::newRow("audio, two words")
      << true << "0.3 x"
      << "\"/home/ana/talk.wav\" \"/home/ana/talk_ZunNR.wav\" noisered "
         "\"/tmp/w/somRuidoPerfil.prof\" 0.3 x"
      << QStringList{"/home/ana/talk.wav", "/home/ana/talk_ZunNR.wav", "noisered",
                     "/tmp/w/somRuidoPerfil.prof", "0.3", "x"};
}

void TestNoiseRemoval::amountComposed() {
  QFETCH(bool, audio);
  QFETCH(QString, amount);
  QFETCH(QString, composed);
  QFETCH(QStringList, words);
  zun::NoiseRemovalInput in = audio ? AudioExample() : Example();
  in.amount = amount.toStdString();
  // The clean step is step 4 of a video job and step 2 of an audio job.
  const auto clean = zun::NoiseRemovalSteps(in)[audio ? 2 : 4];
  QCOMPARE(QString::fromStdString(clean.args.Composed()), composed);
  QCOMPARE(ToList(clean.args.Words()), words);
}

// Expected length kinds of the video job, step by step: the split and the extraction follow their
// first input, and the sample gets seconds from the second time field. The profile has no known
// length, the clean step is measured by how far its output has grown against its input, and the
// join follows its longest input.
void TestNoiseRemoval::lengths() {
  using Kind = zun::StepLength::Kind;
  zun::NoiseRemovalInput in = Example();
  in.endTime = "00:01:02.5";
  const auto video = zun::NoiseRemovalSteps(in);
  const Kind kinds[] = {Kind::FirstInput, Kind::FirstInput, Kind::Seconds,
                        Kind::Unknown,    Kind::OutputGrowth, Kind::LongestInput};
  for (std::size_t i = 0; i < video.size(); ++i) QCOMPARE(video[i].length.kind, kinds[i]);
  // "00:01:02.5" reads as one minute plus 2.5 seconds, so 62.5.
  QCOMPARE(video[2].length.seconds, 62.5);
  QCOMPARE(video[4].length.input, in.work.sound);
  QCOMPARE(video[4].length.output, in.work.soundClean);

  in = AudioExample();
  // Text that is not a time, such as "soon", or a negative one such as "-1", leaves the sample's
  // length Unknown.
  in.endTime = "soon";
  const auto audio = zun::NoiseRemovalSteps(in);
  QCOMPARE(audio[0].length.kind, Kind::Unknown);
  in.endTime = "-1";
  QCOMPARE(zun::NoiseRemovalSteps(in)[0].length.kind, Kind::Unknown);
  // This checks `audio`, the steps built while endTime was still "soon". The clean step's kind and
  // files do not depend on endTime; in audio mode that step grows the destination from the source.
  QCOMPARE(audio[2].length.kind, Kind::OutputGrowth);
  QCOMPARE(audio[2].length.input, in.source);
  QCOMPARE(audio[2].length.output, in.destination);
}

// forceX264 adds "-c:v libx264" first and resize adds "-s 1280x720" after it; "-crf 23 -preset
// medium" follow in every row.
void TestNoiseRemoval::mergeOptions_data() {
  QTest::addColumn<bool>("x264");
  QTest::addColumn<bool>("resize");
  QTest::addColumn<QStringList>("options");
  QTest::newRow("neither") << false << false << QStringList{"-crf", "23", "-preset", "medium"};
  QTest::newRow("x264") << true << false
                        << QStringList{"-c:v", "libx264", "-crf", "23", "-preset", "medium"};
  QTest::newRow("resize") << false << true
                          << QStringList{"-s", "1280x720", "-crf", "23", "-preset", "medium"};
  QTest::newRow("both") << true << true
                        << QStringList{"-c:v", "libx264", "-s", "1280x720", "-crf", "23",
                                       "-preset", "medium"};
}

// The join's words are the clean sound and picture inputs, then the row's options, then the
// destination.
void TestNoiseRemoval::mergeOptions() {
  QFETCH(bool, x264);
  QFETCH(bool, resize);
  QFETCH(QStringList, options);
  zun::CommonOptions common;
  common.forceX264 = x264;
  common.resize = resize;
  zun::NoiseRemovalInput in = Example();
  in.encoderOptions = zun::BuildEncoderArgs(common);
  const QStringList expected = QStringList{"-i", "/tmp/w/somtemplimpo.wav", "-i",
                                           "/tmp/w/vidtemp.mkv"} +
                               options + QStringList{"/home/ana/talk_ZunNR.mp4"};
  QCOMPARE(ToList(zun::NoiseRemovalSteps(in)[5].args.Words()), expected);
}

// Every path of both runs reaches its tool as one word, whatever it holds.
void TestNoiseRemoval::awkwardPaths_data() {
  QTest::addColumn<QString>("dir");
  QTest::newRow("blank") << "/home/ana/my videos/";
  QTest::newRow("tab") << "/home/ana/a\tb/";
  QTest::newRow("several blanks") << "/home/ana/a   b/";
  QTest::newRow("double quote") << "/home/ana/say \"hi\" now/";
  QTest::newRow("line feed") << "/home/ana/a\nb/";
}

// The source and destination names hold double quotes, and the work folder ends in `w"/`. These
// come on top of the row's blank, tab, run of blanks, quotes or line feed in the folder.
void TestNoiseRemoval::awkwardPaths() {
  QFETCH(QString, dir);
  const std::string d = dir.toStdString();
  const std::string source = d + "talk \"x\".mkv";
  const std::string destination = d + "out \"x\".mp4";
  const std::string work = d + "w\"/";
  // Both modes are checked, and each awkward job is compared with the same job built on plain
  // paths.
  for (bool audio : {false, true}) {
    const zun::NoiseRemovalInput plain = audio ? AudioExample() : Example();
    zun::NoiseRemovalInput in = plain;
    in.source = source;
    in.destination = destination;
    in.work = zun::NoiseWorkPaths(work, audio ? ".wav" : ".mkv");
    const auto steps = zun::NoiseRemovalSteps(in);
    const auto plainSteps = zun::NoiseRemovalSteps(plain);
    // The steps are paired by index, so the awkward job must have as many as the plain one.
    QCOMPARE(steps.size(), plainSteps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
      // The plain run's words with each of its paths swapped for the awkward one.
      std::vector<std::string> expected = plainSteps[i].args.Words();
      // substr(7) drops the seven characters of "/tmp/w/", so "/tmp/w/somtemp.wav" becomes the
      // awkward folder plus `w"/somtemp.wav`. Words that are not paths, such as "noisered" or
      // "0.21", stay as they are.
      for (auto& word : expected) {
        if (word == plain.source) word = source;
        else if (word == plain.destination) word = destination;
        else if (word.starts_with("/tmp/w/")) word = work + word.substr(7);
      }
      // Equal lists mean each awkward path reached its tool as one word, not split at blanks or
      // line feeds and with no quote lost.
      QCOMPARE(ToList(steps[i].args.Words()), ToList(expected));
    }
  }
}

// QTEST_APPLESS_MAIN builds a main that runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestNoiseRemoval)
#include "test_noise_removal.moc"
