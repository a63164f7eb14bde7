// Each job driven through the window, as a user starts it with its button,
// against the same tool runs started directly: the argument vectors the ops
// layer's steps give, through posix_spawn and waitpid. Both sides alternate on
// the same reference media, with our standard error on /dev/null for both (the
// window passes its tools' error output on to it; a direct run writes there).
#include <sys/stat.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <functional>

#include "bench_util.h"
#include "ops/file_names.h"
#include "ops/join_videos.h"
#include "ops/noise_removal.h"
#include "ops/watermark.h"
#include "support/media.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"

namespace {

using zun::bench::NowMs;
using Argv = std::vector<std::string>;

constexpr double kSeconds = 10.0;
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kMinReps = 5;
constexpr int kMaxReps = 30;

struct Media {
  QString clip;  // picture and sound, 25 fps, AAC
  QStringList joinClips;
  QString wav;
  QString png;
};

// 640x360 at 25 fps with the tests' noisy sound: noise alone for the first
// second, the sample the noise removal learns from.
bool MakeReferenceClip(const QString& path) {
  namespace tm = zun::testmedia;
  const QString picture = QStringLiteral("testsrc2=size=%1x%2:rate=25:duration=%3")
                              .arg(kWidth)
                              .arg(kHeight)
                              .arg(kSeconds);
  const QStringList args = QStringList{"-f", "lavfi", "-i", picture} +
                           tm::detail::SoundInputs(kSeconds, 1.0) + tm::detail::SoundFilter(1) +
                           QStringList{"-map",     "0:v",     "-map",    "[snd]",
                                       "-c:v",     "libx264", "-preset", "ultrafast",
                                       "-pix_fmt", "yuv420p", "-c:a",    "aac",
                                       "-b:a",     "128k",    "-t",      QString::number(kSeconds),
                                       path};
  return tm::RunFfmpeg(args).has_value();
}

Media MakeMedia(const QString& dir) {
  Media media{dir + "/clip.mp4", {}, dir + "/noisy.wav", dir + "/mark.png"};
  if (!MakeReferenceClip(media.clip) || !zun::testmedia::MakeNoisyWav(media.wav, kSeconds) ||
      !zun::testmedia::MakeWatermarkPng(media.png, kWidth / 4, kHeight / 4))
    zun::bench::Die("cannot make the reference media: " +
                    zun::testmedia::LastError().toStdString());
  for (int i = 1; i <= 3; ++i) {
    const QString copy = dir + QStringLiteral("/join%1.mp4").arg(i);
    if (!QFile::copy(media.clip, copy)) zun::bench::Die("cannot copy the clip");
    media.joinClips << copy;
  }
  return media;
}

std::string Std(const QString& text) { return QFile::encodeName(text).toStdString(); }

Argv ArgvOf(const zun::Step& step) {
  Argv argv = step.args.Words();
  argv.insert(argv.begin(), step.program);
  return argv;
}

// One job: how the window is set up for it and started, what the ops layer
// says it runs, and the files that must not be there before either side runs
// (ffmpeg would ask before overwriting them).
struct Job {
  std::string name;
  std::string output;
  std::vector<std::string> leftovers;
  std::function<void()> prepareWindow;
  QPushButton* start = nullptr;
  bool asksWhereToSave = false;
  std::vector<Argv> opsRuns;
  std::vector<Argv> windowRuns;  // what the window's tool log shows it ran
  std::vector<double> windowMs, directMs, replayMs;
  // CPU time: the tools' in both cases, and the window process's own.
  std::vector<double> windowToolsCpuMs, windowSelfCpuMs, directCpuMs;
  // Per tool run, one vector per repetition: as the window's log timed it,
  // and as timed here around each direct run.
  std::vector<std::vector<double>> windowStepMs, directStepMs;
};

void RemoveFiles(const Job& job) {
  std::remove(job.output.c_str());
  for (const auto& path : job.leftovers) std::remove(path.c_str());
}

bool OutputMade(const Job& job) {
  struct stat info {};
  return ::stat(job.output.c_str(), &info) == 0 && info.st_size > 0;
}

double TimeWindowRun(Job& job, zun::TfrmZunVDT& window) {
  RemoveFiles(job);
  job.prepareWindow();
  zun::DialogSeam::Reset();
  if (job.asksWhereToSave) zun::DialogSeam::QueueFiles({QFile::decodeName(job.output.c_str())});
  const std::size_t logged = window.toolLog().entries().size();
  double ms = 0;
  {
    const zun::bench::SilencedStderr quiet;
    const double childCpu = zun::bench::CpuMs(RUSAGE_CHILDREN);
    const double selfCpu = zun::bench::CpuMs(RUSAGE_SELF);
    const double start = NowMs();
    job.start->click();  // returns once the job has ended
    ms = NowMs() - start;
    job.windowToolsCpuMs.push_back(zun::bench::CpuMs(RUSAGE_CHILDREN) - childCpu);
    job.windowSelfCpuMs.push_back(zun::bench::CpuMs(RUSAGE_SELF) - selfCpu);
  }
  if (!OutputMade(job) || !zun::DialogSeam::Messages().isEmpty())
    zun::bench::Die(job.name + " through the window made no output" +
                    (zun::DialogSeam::Messages().isEmpty()
                         ? std::string()
                         : ": " + zun::DialogSeam::Messages().last().text.toStdString()));
  const auto& entries = window.toolLog().entries();
  if (entries.size() < logged) zun::bench::Die("the tool log dropped entries");
  job.windowRuns.clear();
  std::vector<double> stepMs;
  for (std::size_t i = logged; i < entries.size(); ++i) {
    if (entries[i].result != 0) zun::bench::Die(job.name + ": a tool failed in the window");
    job.windowRuns.push_back(entries[i].argv);
    stepMs.push_back(entries[i].seconds * 1000.0);
  }
  job.windowStepMs.push_back(std::move(stepMs));
  return ms;
}

double TimeDirectRuns(const Job& job, const std::vector<Argv>& runs,
                      std::vector<double>* stepMs = nullptr, std::vector<double>* cpuMs = nullptr) {
  RemoveFiles(job);
  double ms = 0;
  int failed = 0;
  {
    const zun::bench::SilencedStderr quiet;
    const double childCpu = zun::bench::CpuMs(RUSAGE_CHILDREN);
    const double start = NowMs();
    for (const auto& argv : runs) {
      const double stepStart = NowMs();
      const bool opsRun =
          std::find(job.opsRuns.begin(), job.opsRuns.end(), argv) != job.opsRuns.end();
      failed += zun::bench::SpawnAndWait(argv, !opsRun) != 0;
      if (stepMs) stepMs->push_back(NowMs() - stepStart);
    }
    ms = NowMs() - start;
    if (cpuMs) cpuMs->push_back(zun::bench::CpuMs(RUSAGE_CHILDREN) - childCpu);
  }
  if (failed || !OutputMade(job)) zun::bench::Die(job.name + ": a direct tool run failed");
  return ms;
}

// The ops layer's runs must be what the window ran, in order; anything more
// the window ran (probes of the inputs) is reported and replayed separately.
void CheckSameRuns(const Job& job) {
  std::size_t next = 0;
  for (const auto& argv : job.windowRuns)
    if (next < job.opsRuns.size() && argv == job.opsRuns[next]) ++next;
  if (next != job.opsRuns.size())
    zun::bench::Die(job.name + ": the window did not run the ops layer's argument vectors");
}

// Median over the repetitions of each step's time.
std::vector<double> StepMedians(const std::vector<std::vector<double>>& reps, std::size_t steps) {
  std::vector<double> medians;
  for (std::size_t step = 0; step < steps; ++step) {
    std::vector<double> values;
    for (const auto& rep : reps)
      if (step < rep.size()) values.push_back(rep[step]);
    medians.push_back(zun::bench::Median(values));
  }
  return medians;
}

// Where the window's time goes: each tool run as the window timed it against
// the same run started directly, and what is left outside the tool runs.
void PrintSteps(const Job& job) {
  // The first window repetition is the warm-up, which the medians leave out.
  const std::vector<std::vector<double>> counted(job.windowStepMs.begin() + 1,
                                                 job.windowStepMs.end());
  const auto window = StepMedians(counted, job.windowRuns.size());
  const auto direct = StepMedians(job.directStepMs, job.opsRuns.size());
  std::printf("  per tool run, window / direct ms:");
  std::size_t next = 0;
  for (std::size_t i = 0; i < job.windowRuns.size(); ++i) {
    const std::string name = job.windowRuns[i][0].substr(job.windowRuns[i][0].rfind('/') + 1);
    if (next < job.opsRuns.size() && job.windowRuns[i] == job.opsRuns[next])
      std::printf(" %s %.0f/%.0f", name.c_str(), window[i], direct[next++]);
    else
      std::printf(" %s %.0f/-", name.c_str(), window[i]);
  }
  std::vector<double> outside;
  for (std::size_t rep = 0; rep < counted.size() && rep < job.windowMs.size(); ++rep) {
    double inRuns = 0;
    for (double ms : counted[rep]) inRuns += ms;
    outside.push_back(job.windowMs[rep] - inRuns);
  }
  std::printf("; window outside tool runs %.1f ms\n", zun::bench::Median(outside));
}

std::string ProgramNames(const std::vector<Argv>& runs) {
  std::string names;
  for (const auto& argv : runs) {
    if (!names.empty()) names += ", ";
    names += argv[0].substr(argv[0].rfind('/') + 1);
  }
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  zun::DialogSeam::Enable();
  QTemporaryDir temp(QDir::tempPath() + "/zun-bench-jobs-XXXXXX");
  if (!temp.isValid()) zun::bench::Die("no temporary directory");
  QDir(temp.path()).mkdir("work");
  const std::string workDir = Std(temp.path()) + "/work/";
  const std::string out = Std(temp.path()) + "/";
  const Media media = MakeMedia(temp.path());

  zun::TfrmZunVDT window(zun::StartupValues{workDir, zun::ToolPaths{}});
  window.show();
  QApplication::processEvents();
  window.ReadCommonOptions();
  const zun::CommonOptions options{window.ForceX264, window.PresetValue, window.ResizeVideo,
                                   window.ResolutionValue, window.QualityValue};
  const std::string encoder = zun::BuildEncoderArgs(options);
  auto* joinList = window.findChild<QListWidget*>(QStringLiteral("joinVideosList"));
  if (!joinList) zun::bench::Die("no join list");

  std::vector<Job> jobs;
  {
    Job job;
    job.name = "watermark";
    job.output = out + "watermarked.mp4";
    job.prepareWindow = [&window, &media, output = job.output] {
      window.watVideo->setText(media.clip);
      window.watVideoSalvar->setText(QFile::decodeName(output.c_str()));
      window.watWatermark->setText(media.png);
    };
    job.start = window.btWatermarka;
    job.opsRuns = {ArgvOf(zun::WatermarkStep(
        {Std(media.clip), job.output, Std(media.png), options, window.FfmpegPath}))};
    jobs.push_back(std::move(job));
  }
  {
    Job job;
    job.name = "join of three clips";
    job.output = out + "joined.mp4";
    job.asksWhereToSave = true;
    job.prepareWindow = [&window, &media, joinList] {
      joinList->clear();
      joinList->addItems(media.joinClips);
      window.chkJoinWatermarka->setChecked(false);
    };
    job.start = window.Button22;
    zun::JoinInput input;
    for (const auto& clip : media.joinClips) input.videos.push_back(Std(clip));
    input.destination = job.output;
    input.encoderOptions = encoder;
    input.ffmpeg = window.FfmpegPath;
    job.opsRuns = {ArgvOf(zun::JoinStep(input))};
    jobs.push_back(std::move(job));
  }
  for (const bool audio : {false, true}) {
    const QString source = audio ? media.wav : media.clip;
    Job job;
    job.name = audio ? "noise removal (WAV)" : "noise removal (video)";
    job.output = out + (audio ? "clean.wav" : "clean.mp4");
    zun::NoiseRemovalInput input;
    input.audio = audio;
    input.source = Std(source);
    input.destination = job.output;
    input.startTime = window.tempoStartRuido->text().toStdString();
    input.endTime = window.tempoEndRuido->text().toStdString();
    input.amount = window.valorReducao->text().toStdString();
    input.encoderOptions = encoder;
    input.work = zun::NoiseWorkPaths(workDir, zun::ExtensionOf(input.source));
    input.ffmpeg = window.FfmpegPath;
    input.sox = window.SoxPath;
    for (const auto& step : zun::NoiseRemovalSteps(input)) job.opsRuns.push_back(ArgvOf(step));
    job.leftovers = input.work.All();
    job.prepareWindow = [&window, source, audio, output = job.output] {
      window.videoSrc->setText(source);
      window.videoDest->setText(QFile::decodeName(output.c_str()));
      window.noiseEhAudio->setChecked(audio);
      window.noiseEhVideo->setChecked(!audio);
    };
    job.start = window.Button3;
    jobs.push_back(std::move(job));
  }

  // Short jobs are repeated more often: each side gets about this much time.
  const char* secondsText = std::getenv("BENCH_JOB_SECONDS");
  const double budgetMs = 1000.0 * (secondsText ? std::atof(secondsText) : 20.0);
  for (auto& job : jobs) {
    const double warmUpMs = TimeWindowRun(job, window);  // also gives the runs to compare with
    CheckSameRuns(job);
    const int reps = std::clamp(static_cast<int>(budgetMs / warmUpMs), kMinReps, kMaxReps);
    const bool extraRuns = job.windowRuns.size() != job.opsRuns.size();
    for (int rep = 0; rep < reps; ++rep) {
      // Window first on even repetitions, direct first on odd ones.
      if (rep % 2 == 0) job.windowMs.push_back(TimeWindowRun(job, window));
      job.directStepMs.emplace_back();
      job.directMs.push_back(
          TimeDirectRuns(job, job.opsRuns, &job.directStepMs.back(), &job.directCpuMs));
      if (extraRuns) job.replayMs.push_back(TimeDirectRuns(job, job.windowRuns));
      if (rep % 2 == 1) job.windowMs.push_back(TimeWindowRun(job, window));
    }
    RemoveFiles(job);

    // Each repetition's window run and direct run were next to each other in
    // time; the median of their ratios is the least disturbed by other load.
    const auto pairedRatio = [](const std::vector<double>& a, const std::vector<double>& b) {
      std::vector<double> ratios;
      for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) ratios.push_back(a[i] / b[i]);
      return zun::bench::Median(ratios);
    };
    const double windowMs = zun::bench::Median(job.windowMs);
    std::printf(
        "jobs: %s (%s), %d alternated repetitions: window median %.0f ms, direct median "
        "%.0f ms\n",
        job.name.c_str(), ProgramNames(job.opsRuns).c_str(), reps, windowMs,
        zun::bench::Median(job.directMs));
    PrintSteps(job);
    std::printf("  each repetition, window / direct ms:");
    for (std::size_t i = 0; i < job.windowMs.size(); ++i)
      std::printf(" %.0f/%.0f", job.windowMs[i], job.directMs[i]);
    std::printf("\n");
    // The first window run was the warm-up.
    const auto counted = [](const std::vector<double>& all) {
      return std::vector<double>(all.begin() + 1, all.end());
    };
    std::vector<double> windowCpu = counted(job.windowToolsCpuMs);
    const std::vector<double> selfCpu = counted(job.windowSelfCpuMs);
    for (std::size_t i = 0; i < windowCpu.size(); ++i) windowCpu[i] += selfCpu[i];
    std::printf(
        "  CPU time, median: tools in the window %.0f ms + the window itself %.0f ms; "
        "tools directly %.0f ms; ratio %.3f\n",
        zun::bench::Median(counted(job.windowToolsCpuMs)), zun::bench::Median(selfCpu),
        zun::bench::Median(job.directCpuMs), pairedRatio(windowCpu, job.directCpuMs));
    if (extraRuns) {
      std::printf("  the window ran %zu tools (%s); all of them directly: median %.0f ms\n",
                  job.windowRuns.size(), ProgramNames(job.windowRuns).c_str(),
                  zun::bench::Median(job.replayMs));
      zun::bench::PrintFigure("jobs: " + job.name + " window / all its tool runs directly ratio",
                              pairedRatio(job.windowMs, job.replayMs), "");
    }
    zun::bench::PrintTarget("jobs: " + job.name + " window / direct ratio",
                            pairedRatio(job.windowMs, job.directMs), 1.02);
  }
  return 0;
}
