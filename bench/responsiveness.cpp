// How promptly the window's event loop answers while a real ffmpeg run goes
// on: a 10 ms timer notes how late each of its ticks comes during a watermark
// job started with the window's button, on a 10 s 640x360 clip at 25 fps.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "bench_util.h"
#include "support/media.h"
#include "tick_recorder.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"

namespace {

constexpr int kIntervalMs = 10;
constexpr int kJobs = 3;  // watermark runs, one after the other, for enough ticks

void PrintLateness(const char* when, const std::vector<double>& late) {
  std::printf(
      "responsiveness %s: %zu ticks of %d ms; lateness median %.2f ms, 99th percentile "
      "%.2f ms, maximum %.2f ms\n",
      when, late.size(), kIntervalMs, zun::bench::Median(late), zun::bench::Percentile(late, 99),
      *std::max_element(late.begin(), late.end()));
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  zun::DialogSeam::Enable();
  QTemporaryDir temp(QDir::tempPath() + "/zun-bench-responsiveness-XXXXXX");
  if (!temp.isValid()) zun::bench::Die("no temporary directory");
  QDir(temp.path()).mkdir("work");
  const QString clip = temp.filePath("clip.mp4");
  const QString png = temp.filePath("mark.png");
  const QString output = temp.filePath("watermarked.mp4");
  const QString picture = QStringLiteral("testsrc2=size=640x360:rate=25:duration=10");
  if (!zun::testmedia::RunFfmpeg({"-f", "lavfi", "-i", picture, "-f", "lavfi", "-i",
                                  "sine=frequency=440:sample_rate=48000:duration=10", "-c:v",
                                  "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
                                  "aac", "-t", "10", clip}) ||
      !zun::testmedia::MakeWatermarkPng(png, 160, 90))
    zun::bench::Die("cannot make the media: " + zun::testmedia::LastError().toStdString());

  zun::TfrmZunVDT window(
      zun::StartupValues{QFile::encodeName(temp.filePath("work/")).toStdString(), {}});
  window.show();
  QApplication::processEvents();

  zun::bench::TickRecorder ticks(kIntervalMs);
  // The same loop with nothing running, for comparison.
  ticks.Start();
  QEventLoop idle;
  QTimer::singleShot(2000, &idle, &QEventLoop::quit);
  idle.exec();
  ticks.Stop();
  PrintLateness("idle for 2 s", ticks.lateMs());
  ticks.Clear();

  std::vector<double> jobMs;
  for (int i = 0; i < kJobs; ++i) {
    QFile::remove(output);
    window.watVideo->setText(clip);
    window.watVideoSalvar->setText(output);
    window.watWatermark->setText(png);
    QElapsedTimer job;
    ticks.Start();
    job.start();
    {
      const zun::bench::SilencedStderr quiet;
      window.btWatermarka->click();  // returns once the job has ended
    }
    jobMs.push_back(static_cast<double>(job.elapsed()));
    ticks.Stop();
    if (!QFileInfo(output).size() || !zun::DialogSeam::Messages().isEmpty())
      zun::bench::Die("the watermark job made no output");
  }
  const std::vector<double>& late = ticks.lateMs();
  if (late.size() < 10) zun::bench::Die("the event loop hardly ran during the jobs");
  std::printf("responsiveness: %d watermark jobs through the window, median %.0f ms each\n", kJobs,
              zun::bench::Median(jobMs));
  PrintLateness("during the jobs", late);
  zun::bench::PrintTarget("responsiveness: 99th percentile lateness during the jobs",
                          zun::bench::Percentile(late, 99), 50.0, " ms");
  return 0;
}
