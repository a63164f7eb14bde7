#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <filesystem>

#include "ops/join_videos.h"
#include "ui/dialogs.h"
#include "ui/join_list.h"
#include "ui/main_window.h"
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
    videos.push_back(ToPath(joinVideosList->item(i)->text()));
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
  input.watermarkStep = watermarkStep;
  if (watermarkStep) input.intermediate = JoinIntermediatePath(TempDir);
  input.encoderOptions = EncoderOptions;
  input.ffmpeg = FfmpegPath;
  std::vector<std::string> inputs = input.videos;
  if (watermarkStep) inputs.push_back(ToPath(joinAddWatermark->text()));
  if (RefuseOverwrite(inputs, input.destination)) return;

  const auto removeIntermediate = [intermediate = input.intermediate] {
    std::error_code ignored;
    if (!intermediate.empty()) std::filesystem::remove(intermediate, ignored);
  };
  RunJob(
      QStringLiteral("Join videos"), watermarkStep ? 2 : 1,
      [this, input, removeIntermediate] {
        const Step step = JoinStep(input);
        RunSteps([step] { return std::vector<Step>{step}; });
        if (input.watermarkStep) {
          ShowStatus(QStringLiteral("Adding watermark..."), true);
          watVideo->setText(FromPath(input.intermediate));
          watVideoSalvar->setText(FromPath(input.destination));
          watWatermark->setText(joinAddWatermark->text());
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
        ShowStatus(QStringLiteral("Done!"), true);
      },
      removeIntermediate);
}

}  // namespace zun
