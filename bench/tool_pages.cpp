// Frame extraction and size reduction driven through the window, as a user starts them with
// their buttons, against the same ffmpeg runs started directly (posix_spawn and waitpid), on
// the same reference clip, alternating. The window's share is what it adds around the tools:
// the probe before a reduction, the pictures' staging folder and their move into place.
#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "bench_util.h"
#include "ops/extract_frames.h"
#include "ops/reduce_size.h"
#include "support/media.h"
#include "ui/dialogs.h"
#include "ui/frames_page.h"
#include "ui/main_window.h"
#include "ui/reduce_page.h"

namespace {

using zun::bench::NowMs;
using Argv = std::vector<std::string>;
namespace fs = std::filesystem;

// Length of the reference clip in seconds; it is also the duration given to PlanReduce, so the
// direct plan is made for the same 10 seconds the window probes.
constexpr double kSeconds = 10.0;
constexpr int kMinReps = 5;
constexpr int kMaxReps = 30;

// Converts to the local 8-bit file-name encoding, so the paths handed straight to ffmpeg are the
// same bytes the window gets from its text fields.
std::string Std(const QString& text) { return QFile::encodeName(text).toStdString(); }

// Puts the program in front of its argument words, the form SpawnAndWait takes for a direct run.
Argv ArgvOf(const zun::Step& step) {
  Argv argv = step.args.Words();
  argv.insert(argv.begin(), step.program);
  return argv;
}

// Makes a 10 s, 640x360, 25 fps test picture with a 440 Hz tone, as H.264 and AAC; true only when
// RunFfmpeg returns a value.
bool MakeReferenceClip(const QString& path) {
  return zun::testmedia::RunFfmpeg(
             {"-f",       "lavfi",   "-i",      "testsrc2=size=640x360:rate=25:duration=10",
              "-f",       "lavfi",   "-i",      "sine=f=440:d=10",
              "-c:v",     "libx264", "-preset", "ultrafast",
              "-pix_fmt", "yuv420p", "-c:a",    "aac",
              "-b:a",     "128k",    "-t",      "10",
              path})
      .has_value();
}

// One workload measured both ways; windowMs and directMs get one entry per repetition and are
// paired by index for the ratios.
struct Job {
  std::string name;
  std::function<void()> reset;         // removes what either side wrote
  std::function<void()> startWindow;   // fills the page and clicks its button
  std::function<bool()> windowMade;    // the window's result is there
  std::vector<Argv> direct;            // the same ffmpeg runs, started directly
  std::function<void()> beforeDirect;  // what the direct runs need in place (a folder)
  std::vector<double> windowMs, directMs;
};

// Only startWindow is timed, and the result is checked right after it, so the click must have run
// the whole job before it returns or the run dies.
double TimeWindow(Job& job, zun::TfrmZunVDT& window) {
  job.reset();
  zun::DialogSeam::Reset();
  double ms = 0;
  {
    const zun::bench::SilencedStderr quiet;
    const double start = NowMs();
    job.startWindow();
    ms = NowMs() - start;
  }
  // Any message recorded by the dialog seam counts as a failure even when the output exists; the
  // last one is quoted.
  if (!job.windowMade() || !zun::DialogSeam::Messages().isEmpty())
    zun::bench::Die(job.name + " through the window made no result" +
                    (zun::DialogSeam::Messages().isEmpty()
                         ? std::string()
                         : ": " + zun::DialogSeam::Messages().last().text.toStdString()));
  // Every entry in the window's tool log is checked, and any nonzero result stops the benchmark.
  for (const auto& entry : window.toolLog().entries())
    if (entry.result != 0) zun::bench::Die(job.name + ": a tool failed in the window");
  return ms;
}

// Runs the steps in order and counts failures instead of stopping, so the timing always covers
// every run before a failure ends the benchmark.
double TimeDirect(Job& job) {
  job.reset();
  // Only the frames jobs set this, to create their output folder after reset has removed it; the
  // reduce job leaves it empty.
  if (job.beforeDirect) job.beforeDirect();
  double ms = 0;
  int failed = 0;
  {
    const zun::bench::SilencedStderr quiet;
    const double start = NowMs();
    for (const auto& argv : job.direct) failed += zun::bench::SpawnAndWait(argv) != 0;
    ms = NowMs() - start;
  }
  if (failed) zun::bench::Die(job.name + ": a direct ffmpeg run failed");
  return ms;
}

// The error code makes a missing folder count as zero files instead of throwing, so windowMade is
// simply false.
std::size_t CountFiles(const std::string& folder) {
  std::error_code ignored;
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder, ignored))
    if (entry.is_regular_file()) ++count;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  zun::DialogSeam::Enable();
  QTemporaryDir temp(QDir::tempPath() + "/zun-bench-tool-pages-XXXXXX");
  if (!temp.isValid()) zun::bench::Die("no temporary directory");
  QDir(temp.path()).mkdir("work");
  // Both sides' output goes into the temporary directory: the window's work files under work/, the
  // results directly below it.
  const std::string workDir = Std(temp.path()) + "/work/";
  const std::string out = Std(temp.path()) + "/";
  const QString clip = temp.path() + "/clip.mp4";
  if (!MakeReferenceClip(clip))
    zun::bench::Die("cannot make the reference clip: " + zun::testmedia::LastError().toStdString());

  zun::TfrmZunVDT window(zun::StartupValues{workDir, zun::ToolPaths{}});
  window.show();
  QApplication::processEvents();
  zun::FramesPage* frames = window.framesPage;
  zun::ReducePage* reduce = window.reducePage;

  std::vector<Job> jobs;
  // Ten PNGs at one a second over the 10 s clip, or 250 JPEGs for every frame (25 fps × 10 s).
  for (const bool everyFrame : {false, true}) {
    Job job;
    const std::string extension = everyFrame ? "jpg" : "png";
    const std::size_t pictures = everyFrame ? 250 : 10;
    job.name = everyFrame ? "frames: every frame of 10 s as JPEG" : "frames: one a second as PNG";
    const std::string windowFolder = out + "frames_window/";
    const std::string directFolder = out + "frames_direct/";
    job.reset = [=] {
      std::error_code ignored;
      fs::remove_all(windowFolder, ignored);
      fs::remove_all(directFolder, ignored);
    };
    job.startWindow = [=] {
      frames->framesSrc->setText(clip);
      frames->framesDestDir->setText(QFile::decodeName(windowFolder.c_str()));
      frames->framesEvery->setValue(everyFrame ? 0 : 1);
      frames->framesFormat->setCurrentText(QString::fromStdString(extension));
      frames->btExtractFrames->click();
    };
    // The count must be exact, so both missing and extra pictures fail the run.
    job.windowMade = [=] { return CountFiles(windowFolder) == pictures; };
    zun::FramesInput input;
    input.source = Std(clip);
    input.folder = directFolder;
    input.name = "clip";
    input.every = everyFrame ? 0 : 1;
    input.extension = extension;
    input.ffmpeg = window.FfmpegPath;
    // The direct run is built from the same input fields and the same ffmpeg path the window uses.
    job.direct = {ArgvOf(zun::ExtractFramesStep(input))};
    job.beforeDirect = [=] { fs::create_directories(directFolder); };
    jobs.push_back(std::move(job));
  }
  {
    Job job;
    job.name = "reduce: 10 s to 0.5 MB";
    const std::string windowDest = out + "small_window.mp4";
    const std::string directDest = out + "small_direct.mp4";
    job.reset = [=] {
      std::remove(windowDest.c_str());
      std::remove(directDest.c_str());
      // Only the direct run's pass logs, under its own prefix, are removed here.
      for (const auto& log : zun::PassLogFiles(workDir + "direct_pass")) std::remove(log.c_str());
    };
    job.startWindow = [=] {
      reduce->reduceSrc->setText(clip);
      reduce->reduceDest->setText(QFile::decodeName(windowDest.c_str()));
      reduce->reduceTargetMB->setValue(0.5);
      reduce->btReduce->click();
    };
    job.windowMade = [=] { return fs::exists(windowDest); };
    // Reads the window's common options first, so the direct reduction copies the same encoder
    // settings the click will use.
    window.ReadCommonOptions();
    zun::ReduceInput input;
    input.source = Std(clip);
    input.destination = directDest;
    input.passLogPrefix = workDir + "direct_pass";
    // 500000 bytes is the 0.5 MB set on the page's spin box; kSeconds gives the clip's duration.
    input.plan = zun::PlanReduce(500000, kSeconds, true);
    input.options = {window.ForceX264, window.PresetValue, window.ResizeVideo,
                     window.ResolutionValue, window.QualityValue};
    input.ffmpeg = window.FfmpegPath;
    for (const auto& step : zun::ReduceSizeSteps(input)) job.direct.push_back(ArgvOf(step));
    jobs.push_back(std::move(job));
  }

  const char* secondsText = std::getenv("BENCH_JOB_SECONDS");
  // Time budget per job, 20 s unless BENCH_JOB_SECONDS says otherwise.
  const double budgetMs = 1000.0 * (secondsText ? std::atof(secondsText) : 20.0);
  for (auto& job : jobs) {
    const double warmUpMs = TimeWindow(job, window);
    // The warm-up run sets the repetitions: 1500 ms gives 20000 / 1500 = 13, 200 ms gives 100
    // clamped to 30, 8000 ms gives 2 raised to 5.
    const int reps = std::clamp(static_cast<int>(budgetMs / warmUpMs), kMinReps, kMaxReps);
    for (int rep = 0; rep < reps; ++rep) {
      // Window first on even repetitions, direct first on odd ones.
      if (rep % 2 == 0) job.windowMs.push_back(TimeWindow(job, window));
      // Each repetition makes one direct run between or after the window's, so both vectors get
      // one entry per repetition.
      job.directMs.push_back(TimeDirect(job));
      if (rep % 2 == 1) job.windowMs.push_back(TimeWindow(job, window));
    }
    // Leaves no output behind once the job is done.
    job.reset();
    std::vector<double> ratios;
    // Ratios are taken per repetition, so each pair shares the machine's load at that moment;
    // their median is the figure checked.
    for (std::size_t i = 0; i < job.windowMs.size() && i < job.directMs.size(); ++i)
      ratios.push_back(job.windowMs[i] / job.directMs[i]);
    std::printf(
        "tool pages: %s, %d alternated repetitions: window median %.0f ms, direct median "
        "%.0f ms\n  each repetition, window / direct ms:",
        job.name.c_str(), reps, zun::bench::Median(job.windowMs), zun::bench::Median(job.directMs));
    for (std::size_t i = 0; i < job.windowMs.size(); ++i)
      std::printf(" %.0f/%.0f", job.windowMs[i], job.directMs[i]);
    std::printf("\n");
    // The window may add at most 5% to the time ffmpeg takes on its own.
    zun::bench::PrintTarget("tool pages: " + job.name + " window / direct ratio",
                            zun::bench::Median(ratios), 1.05);
  }
  return 0;
}
