// The noise page's waveform of a 1-hour WAV and of a 1-hour video's sound, read through the
// window ("Open file..." until the waveform shows), against ffmpeg decoding the same PCM with
// nothing reading it but /dev/null; the two run side by side, round by round. Meanwhile a 10 ms
// timer notes how late the window's event loop answers.
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "bench_util.h"
#include "ops/noise_finder.h"
#include "ops/noise_preview.h"
#include "support/media.h"
#include "tick_recorder.h"
#include "tools/tool_paths.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/noise_waveform.h"
#include "ui/waveform_loader.h"

namespace {

constexpr int kIntervalMs = 10;
constexpr int kRounds = 3;
constexpr int kSeconds = 3600;
constexpr int kLoadTimeoutMs = 10 * 60 * 1000;

// Per-round results for one medium, in round order: each run's wall time and the window-over-bare
// ratios of wall and processor time.
struct Source {
  const char* label = "";
  QString path;
  std::vector<double> bareMs, windowMs, ratios, cpuRatios;
};

// Wall time, and the processor time of this process and its reaped children: the machine may
// be busy with other work, which stretches the one but hardly the other.
struct Cost {
  double wallMs = 0;
  double cpuMs = 0;
};

template <typename Work>
Cost Measure(Work work) {
  // Both clocks are read before and after the work; children count only once they have been waited
  // for.
  const double wall = zun::bench::NowMs();
  const double cpu = zun::bench::CpuMs(RUSAGE_SELF) + zun::bench::CpuMs(RUSAGE_CHILDREN);
  work();
  return {zun::bench::NowMs() - wall,
          zun::bench::CpuMs(RUSAGE_SELF) + zun::bench::CpuMs(RUSAGE_CHILDREN) - cpu};
}

void BareDecode(const QString& path) {
  std::vector<std::string> argv = zun::WaveformDecodeWords(QFile::encodeName(path).toStdString());
  // The decode words get ffmpeg's path put in front as the program to run.
  argv.insert(argv.begin(), zun::kFfmpegPath);
  // A failed decode ends the whole benchmark rather than recording a time.
  if (zun::bench::SpawnAndWait(argv, true) != 0)
    zun::bench::Die("ffmpeg could not decode " + path.toStdString());
}

void WindowLoad(zun::TfrmZunVDT& window, const QString& path, zun::bench::TickRecorder& ticks) {
  // The path is queued before the click, which is what asks for a file.
  zun::DialogSeam::QueueFiles({path});
  // Ticks are recorded only between Start and Stop, so the lateness figures cover the reading
  // alone.
  ticks.Start();
  window.Button1->click();
  QEventLoop wait;
  // A 10-minute guard (kLoadTimeoutMs = 600000 ms) ends the wait if loaded never arrives; the
  // state check below then reports it.
  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, &wait, &QEventLoop::quit);
  giveUp.start(kLoadTimeoutMs);
  // Queued: the window handles the levels first.
  QObject::connect(window.findChild<zun::WaveformLoader*>(), &zun::WaveformLoader::loaded, &wait,
                   &QEventLoop::quit, Qt::QueuedConnection);
  // Both connections target the local loop, so Qt drops them when it goes out of scope and later
  // rounds do not pile up quit calls.
  wait.exec();
  ticks.Stop();
  // Any state but Sound, including a timed-out wait, aborts with the waveform's own message.
  if (window.noiseWaveform->state() != zun::NoiseWaveform::State::Sound)
    zun::bench::Die("no waveform for " + path.toStdString() + ": " +
                    window.noiseWaveform->message().toStdString());
}

}  // namespace

int main(int argc, char** argv) {
  // Offscreen only when no platform was chosen, so a run can still use a real display.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  zun::DialogSeam::Enable();
  // The XXXXXX becomes a unique suffix; the directory and both media files are removed when temp
  // is destroyed at the end of main.
  QTemporaryDir temp(QDir::tempPath() + "/zun-bench-waveform-XXXXXX");
  if (!temp.isValid()) zun::bench::Die("no temporary directory");
  QDir(temp.path()).mkdir("work");

  Source wav;
  wav.label = "1-hour WAV (48 kHz mono)";
  wav.path = temp.filePath("hour.wav");
  Source video;
  video.label = "1-hour video's sound (AAC 48 kHz stereo)";
  video.path = temp.filePath("hour.mp4");
  // With kSeconds = 3600, each source gets d=3600, an hour.
  const QString length = QString::number(kSeconds);
  std::printf("waveform: making the media (a few minutes)...\n");
  std::fflush(stdout);
  if (!zun::testmedia::RunFfmpeg(
          {"-f", "lavfi", "-i", "anoisesrc=color=pink:amplitude=0.2:sample_rate=48000:d=" + length,
           "-c:a", "pcm_s16le", wav.path}) ||
      !zun::testmedia::RunFfmpeg(
          {"-f",        "lavfi",
           "-i",        "color=c=gray:size=160x90:rate=5:d=" + length,
           "-f",        "lavfi",
           "-i",        "anoisesrc=color=pink:amplitude=0.2:sample_rate=48000:d=" + length,
           "-ac",       "2",
           "-c:v",      "libx264",
           "-preset",   "ultrafast",
           "-pix_fmt",  "yuv420p",
           "-c:a",      "aac",
           "-b:a",      "96k",
           "-shortest", video.path}))
    zun::bench::Die("cannot make the media: " + zun::testmedia::LastError().toStdString());

  // The window's work directory is the temporary "work/" folder, trailing slash included.
  zun::TfrmZunVDT window(
      zun::StartupValues{QFile::encodeName(temp.filePath("work/")).toStdString(), {}});
  window.show();
  // The noise page is made current and events are run once, so it is up before the first load is
  // timed.
  window.abas->setCurrentWidget(window.abaNoiseRemoval);
  QApplication::processEvents();

  zun::bench::TickRecorder ticks(kIntervalMs);
  // With three rounds, the bare decode goes first in rounds 1 and 3 and second in round 2.
  for (int round = 0; round < kRounds; ++round) {
    for (Source* source : {&wav, &video}) {
      // Side by side: the bare decode first in one round, second in the next.
      auto bare = [&] { return Measure([&] { BareDecode(source->path); }); };
      auto loaded = [&] { return Measure([&] { WindowLoad(window, source->path, ticks); }); };
      Cost bareCost;
      Cost windowCost;
      if (round % 2 == 0) {
        bareCost = bare();
        windowCost = loaded();
      } else {
        windowCost = loaded();
        bareCost = bare();
      }
      source->bareMs.push_back(bareCost.wallMs);
      source->windowMs.push_back(windowCost.wallMs);
      // Ratios are taken per round, so each compares two runs made back to back under the same
      // machine load.
      source->ratios.push_back(windowCost.wallMs / bareCost.wallMs);
      source->cpuRatios.push_back(windowCost.cpuMs / bareCost.cpuMs);
      std::printf(
          "waveform: %s, round %d: bare decode %.0f ms (processor %.0f ms), waveform through the "
          "window %.0f ms (processor %.0f ms)\n",
          source->label, round + 1, bareCost.wallMs, bareCost.cpuMs, windowCost.wallMs,
          windowCost.cpuMs);
      std::fflush(stdout);
    }
  }

  // Our own share of the reading: an hour of samples folded into levels.
  {
    // One minute of samples at the levels rate, two bytes each; added 60 times (kSeconds / 60), it
    // makes an hour.
    std::vector<char> bytes(static_cast<std::size_t>(zun::kLevelsSampleRate) * 2 * 60);
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<char>(i * 2654435761u >> 13);
    zun::SoundLevelsBuilder builder;
    const double start = zun::bench::NowMs();
    for (int minute = 0; minute < kSeconds / 60; ++minute)
      builder.AddBytes(bytes.data(), bytes.size());
    const zun::SoundLevels folded = builder.Finish();
    zun::bench::PrintFigure("waveform: an hour of samples folded into levels",
                            zun::bench::NowMs() - start, " ms");
    // An hour at two bytes per sample must come to exactly 3600 times the rate in samples.
    if (folded.samples != static_cast<std::int64_t>(kSeconds) * zun::kLevelsSampleRate)
      zun::bench::Die("folding lost samples");
  }

  // What the window does with the levels once read: the finder on an hour of sound.
  const zun::SoundLevels* levels = window.noiseWaveform->levels();
  // The levels are those of the last load, the video's sound in the final round; only FindNoise is
  // timed and its result is dropped.
  const double findStart = zun::bench::NowMs();
  const zun::NoiseSearch search = zun::FindNoise(*levels);
  zun::bench::PrintFigure("waveform: \"Find noise\" on the hour's levels",
                          zun::bench::NowMs() - findStart, " ms");
  (void)search;

  for (const Source* source : {&wav, &video}) {
    std::printf("waveform: %s: bare decode median %.0f ms, waveform median %.0f ms\n",
                source->label, zun::bench::Median(source->bareMs),
                zun::bench::Median(source->windowMs));
    // Each ratio's median is set against 1.2 times; with three rounds the median is the middle
    // value.
    zun::bench::PrintTarget(
        std::string("waveform: ") + source->label + ", waveform / bare decode, wall time",
        zun::bench::Median(source->ratios), 1.2, "x");
    zun::bench::PrintTarget(
        std::string("waveform: ") + source->label + ", waveform / bare decode, processor time",
        zun::bench::Median(source->cpuRatios), 1.2, "x");
  }
  const auto& late = ticks.lateMs();
  // Fewer than ten 10 ms ticks across all loads is treated as a failed measurement.
  if (late.size() < 10) zun::bench::Die("the event loop hardly ran while the waveforms were read");
  std::printf(
      "waveform: event loop while reading: %zu ticks of %d ms; lateness median %.2f ms, 99th "
      "percentile %.2f ms, maximum %.2f ms\n",
      late.size(), kIntervalMs, zun::bench::Median(late), zun::bench::Percentile(late, 99),
      *std::max_element(late.begin(), late.end()));
  // The 99th percentile of lateness is reported against a 50 ms target.
  zun::bench::PrintTarget("waveform: 99th percentile lateness while reading",
                          zun::bench::Percentile(late, 99), 50.0, " ms");
  return 0;
}
