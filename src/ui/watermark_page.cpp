#include <QFileDialog>
#include <QLineEdit>

#include "ops/watermark.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/path_field.h"
#include "ui/paths.h"

namespace zun {

namespace {

const QStringList kImageFilters = {QStringLiteral("PNG images (*.png)"),
                                   QStringLiteral("All files (*)")};

}  // namespace

void TfrmZunVDT::Button7Click() {
  QStringList files;
  if (ExecFileDialog(janOpen(), &files)) ChooseWatermarkSource(ToPath(files.first()));
}

void TfrmZunVDT::ChooseWatermarkSource(const std::string& path) {
  SetPathField(watVideo, path);
  SetPathField(watVideoSalvar, WatermarkDestinationFor(PathOf(watVideo)));
  janSave()->selectFile(watVideoSalvar->text());
}

void TfrmZunVDT::Button8Click() {
  QStringList files;
  if (!ExecFileDialog(janSave(), &files)) return;
  watVideoSalvar->setText(files.first());
  RememberConfirmed(ToPath(files.first()));
}

bool TfrmZunVDT::ChooseImage(QLineEdit* field) {
  janOpenIMG()->setNameFilters(kImageFilters);
  QStringList files;
  if (!ExecFileDialog(janOpenIMG(), &files)) return false;
  field->setText(files.first());
  return true;
}

void TfrmZunVDT::Button9Click() { ChooseImage(watWatermark); }

void TfrmZunVDT::btWatermarkaClick() {
  if (watVideo->text().isEmpty()) return;
  if (watVideoSalvar->text().isEmpty()) return;
  if (watWatermark->text().isEmpty()) return;
  MakeWatermarkedVideo();
}

void TfrmZunVDT::MakeWatermarkedVideo() {
  WatermarkInput input;
  input.source = PathOf(watVideo);
  input.destination = PathOf(watVideoSalvar);
  input.image = PathOf(watWatermark);
  input.ffmpeg = FfmpegPath;
  if (RefuseOverwrite({input.source, input.image}, {input.destination})) return;
  // The join asked in its own save dialog before it started.
  if (!chaining_ && !ConfirmReplace(input.destination)) return;
  RunJob(QStringLiteral("Watermark"), 1, [this, input]() mutable {
    ReadCommonOptions();
    BuildQualityArgs();
    input.options = CommonSnapshot();
    const std::optional<double> sourceSeconds = MediaSeconds(input.source);
    const Step step = WatermarkStep(input);
    RunSteps([step] { return std::vector<Step>{step}; });
    VerifyResult(input.destination, sourceSeconds, QStringLiteral("the source lasts"));
    if (step.showStatus) ShowStatus(QStringLiteral("Done!"), true);
  });
}

}  // namespace zun
