// The check of videos added to the join list, on 500 files, against ffmpeg
// reading the headers of the same 500 files in one run ("ffmpeg -i f1 ...
// -i f500", which then stops for want of an output). Rounds alternate between
// the two; each window round starts from a new window, so nothing is known of
// the files beforehand. The second figure is the check made when "Join to
// single video" is clicked on the same list, where each unchanged file is
// looked at but not read again.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "bench_util.h"
#include "support/media.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"

namespace {

using zun::bench::NowMs;

int kFiles = 500;
int kRounds = 5;

std::string Std(const QString& text) { return QFile::encodeName(text).toStdString(); }

std::unique_ptr<zun::TfrmZunVDT> NewWindow(const QString& work) {
  zun::ToolPaths tools;
  tools.probe = ZUN_PROBE_PATH;
  auto window = std::make_unique<zun::TfrmZunVDT>(zun::StartupValues{Std(work), tools});
  window->show();
  window->abas->setCurrentWidget(window->abaJoin);  // the list is seen being filled
  QApplication::processEvents();
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // "bench_join_check FILES ROUNDS" for a quicker look.
  if (argc > 1) kFiles = std::max(2, std::atoi(argv[1]));
  if (argc > 2) kRounds = std::max(1, std::atoi(argv[2]));
  zun::DialogSeam::Enable();
  QTemporaryDir temp(QDir::tempPath() + "/zun-bench-join-check-XXXXXX");
  if (!temp.isValid()) zun::bench::Die("no temporary directory");
  QDir(temp.path()).mkdir("work");
  QDir(temp.path()).mkdir("clips");
  const QString first = temp.filePath("clips/clip000.mp4");
  if (!zun::testmedia::MakeNoisyClip(first, 2, 320, 240))
    zun::bench::Die("cannot make the clip: " + zun::testmedia::LastError().toStdString());
  QStringList clips{first};
  for (int i = 1; i < kFiles; ++i) {
    clips << temp.filePath(QStringLiteral("clips/clip%1.mp4").arg(i, 3, 10, QLatin1Char('0')));
    if (!QFile::copy(first, clips.last())) zun::bench::Die("cannot copy the clip");
  }
  std::vector<std::string> ffmpeg{zun::testmedia::kFfmpeg, "-hide_banner", "-nostdin"};
  for (const QString& clip : clips) {
    ffmpeg.push_back("-i");
    ffmpeg.push_back(Std(clip));
  }
  const QString work = temp.filePath("work/");

  std::vector<double> ffmpegMs, addMs, joinMs, windowOwnMs;
  for (int round = 0; round <= kRounds; ++round) {  // round 0 warms the caches, uncounted
    double start = 0;
    {
      const zun::bench::SilencedStderr quiet;
      start = NowMs();
      zun::bench::SpawnAndWait(ffmpeg, true);  // fails for want of an output, as meant
    }
    const double ffmpegRound = NowMs() - start;

    auto window = NewWindow(work);
    start = NowMs();
    window->AddJoinVideos(clips);
    const double addRound = NowMs() - start;
    double helperMs = 0;
    for (const auto& entry : window->toolLog().entries()) helperMs += entry.seconds * 1000.0;
    QApplication::processEvents();  // what is left to paint counts too
    const double painted = NowMs() - start;
    int checked = 0;
    for (int i = 0; i < window->joinVideosList->count(); ++i)
      checked += !window->joinVideosList->item(i)->data(zun::JoinList::kInfoRole).toString().isEmpty();
    if (checked != kFiles)
      zun::bench::Die("the window checked " + std::to_string(checked) + " of the files");

    // The check before a join; the save dialog is cancelled, so nothing runs.
    zun::DialogSeam::Reset();
    start = NowMs();
    window->Button22->click();
    const double joinRound = NowMs() - start;
    if (zun::DialogSeam::FileDialogsShown().size() != 1)
      zun::bench::Die("the join did not get past its check");
    if (round == 0) continue;
    ffmpegMs.push_back(ffmpegRound);
    addMs.push_back(std::max(addRound, painted));
    joinMs.push_back(joinRound);
    windowOwnMs.push_back(std::max(addRound, painted) - helperMs);
    std::printf("join check round %d: ffmpeg %.0f ms, window %.0f ms (the helper ran %.0f ms), "
                "again at the join %.0f ms\n",
                round, ffmpegRound, painted, helperMs, joinRound);
  }
  const double reference = zun::bench::Median(ffmpegMs);
  std::printf("join check: %d files, median of %d rounds: ffmpeg header read %.0f ms, "
              "window check %.0f ms (%.2f ms per file), check at the join %.0f ms\n",
              kFiles, kRounds, reference, zun::bench::Median(addMs),
              zun::bench::Median(addMs) / kFiles, zun::bench::Median(joinMs));
  zun::bench::PrintFigure("join check: the window's own time per file (list, progress), beyond "
                          "the helper's run",
                          zun::bench::Median(windowOwnMs) / kFiles, " ms");
  zun::bench::PrintTarget("join check: " + std::to_string(kFiles) +
                              " files added / one ffmpeg header read of them",
                          zun::bench::Median(addMs) / reference, 2.0);
  zun::bench::PrintTarget("join check: the same files checked at the join / ffmpeg header read",
                          zun::bench::Median(joinMs) / reference, 2.0);
  return 0;
}
