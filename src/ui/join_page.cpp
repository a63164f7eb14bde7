#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <cstring>
#include <filesystem>

#include "ops/join_videos.h"
#include "ui/dialogs.h"
#include "ui/join_list.h"
#include "ui/main_window.h"
#include "ui/path_field.h"
#include "ui/paths.h"

namespace zun {

void TfrmZunVDT::Button21Click() {
  QStringList files;
  if (ExecFileDialog(openMulti(), &files)) AddJoinVideos(files);
}

void TfrmZunVDT::Button23Click() { joinVideosList->clear(); }

void TfrmZunVDT::Button10Click() { ChooseImage(joinAddWatermark); }

void TfrmZunVDT::Button22Click() {
  if (joinVideosList->count() == 0) return;
  if (!ConfirmJoinInputs()) return;
  JoinVideos();
}

std::vector<std::string> TfrmZunVDT::JoinListPaths() const {
  std::vector<std::string> videos;
  for (int i = 0; i < joinVideosList->count(); ++i)
    videos.push_back(joinVideosList->PathAt(i));
  return videos;
}

void TfrmZunVDT::JoinVideos() {
  const bool watermarkStep = chkJoinWatermarka->isChecked() && !joinAddWatermark->text().isEmpty();
  ReadCommonOptions();
  if (!watermarkStep) BuildEncoderArgs();

  QFileDialog* save = janSave();
  save->selectFile(QString::fromUtf8(kJoinDefaultFileName));
  save->setDefaultSuffix(QString::fromUtf8(kJoinDefaultExtension));
  QStringList files;
  if (!ExecFileDialog(save, &files)) return;

  JoinInput input;
  input.videos = JoinListPaths();
  input.destination = ToPath(files.first());
  RememberConfirmed(input.destination);
  EnsureWorkDir();
  input.watermarkStep = watermarkStep;
  if (watermarkStep) input.intermediate = JoinIntermediatePath(TempDir);
  input.encoderOptions = EncoderOptions;
  input.ffmpeg = FfmpegPath;
  std::vector<std::string> inputs = input.videos;
  if (watermarkStep) inputs.push_back(PathOf(joinAddWatermark));
  if (RefuseOverwrite(inputs, {input.destination, input.intermediate})) return;
  if (!FitsCommandLine(input)) return;

  const auto removeIntermediate = [intermediate = input.intermediate] {
    std::error_code ignored;
    if (!intermediate.empty()) std::filesystem::remove(intermediate, ignored);
  };
  RunJob(
      QStringLiteral("Join videos"), watermarkStep ? 2 : 1,
      [this, input, removeIntermediate] {
        // An intermediate left by a run that died would stop ffmpeg.
        removeIntermediate();
        std::optional<double> total = 0.0;
        for (const auto& video : input.videos) {
          const auto seconds = MediaSeconds(video);
          if (!seconds) total.reset();
          if (total) *total += *seconds;
        }
        const Step step = JoinStep(input);
        RunSteps([step] { return std::vector<Step>{step}; });
        if (input.watermarkStep) {
          ShowStatus(QStringLiteral("Adding watermark..."), true);
          SetPathField(watVideo, input.intermediate);
          SetPathField(watVideoSalvar, input.destination);
          SetPathField(watWatermark, PathOf(joinAddWatermark));
          chaining_ = true;
          struct EndChain {
            bool& flag;
            ~EndChain() { flag = false; }
          } endChain{chaining_};
          btWatermarkaClick();
          removeIntermediate();
          watVideo->clear();
          watVideoSalvar->clear();
        }
        VerifyResult(input.destination, total, QStringLiteral("the videos last together"));
        ShowStatus(QStringLiteral("Done!"), true);
      },
      removeIntermediate);
}

namespace {

// What the kernel takes for one program's start: the words and the
// environment with their pointers, against the system's limit.
bool WordsFit(const std::string& program, const std::vector<std::string>& words) {
  const long limit = sysconf(_SC_ARG_MAX);
  if (limit <= 0) return true;
  std::size_t size = program.size() + 1 + 2 * sizeof(char*);
  for (const auto& word : words) {
    // Linux also refuses any single word longer than 32 pages.
    if (word.size() + 1 > 32 * 4096) return false;
    size += word.size() + 1 + sizeof(char*);
  }
  for (char** env = environ; *env != nullptr; ++env) size += std::strlen(*env) + 1 + sizeof(char*);
  return size <= static_cast<std::size_t>(limit);
}

}  // namespace

bool TfrmZunVDT::FitsCommandLine(const JoinInput& input) {
  const auto fits = [&](std::size_t count) {
    JoinInput part = input;
    part.videos.resize(count);
    return WordsFit(part.ffmpeg, JoinStep(part).args.Words());
  };
  if (fits(input.videos.size())) return true;
  std::size_t low = 0;  // fits
  std::size_t high = input.videos.size();  // does not
  while (high - low > 1) {
    const std::size_t middle = (low + high) / 2;
    (fits(middle) ? low : high) = middle;
  }
  ShowMessage(this, QMessageBox::Warning, QApplication::applicationName(),
              QStringLiteral("The list holds %1 videos, too many for one ffmpeg command line on "
                             "this system: %2 of them fit.\n\nJoin them in parts of at most %2 "
                             "videos, then join the parts.")
                  .arg(input.videos.size())
                  .arg(low),
              QMessageBox::Ok, QMessageBox::Ok);
  return false;
}

}  // namespace zun
