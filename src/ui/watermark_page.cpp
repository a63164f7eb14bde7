#include <QFileDialog>
#include <QLineEdit>

#include "ops/watermark.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/paths.h"

namespace zun {

namespace {

const QStringList kImageFilters = {QStringLiteral("PNG images (*.png)"),
                                   QStringLiteral("All files (*)")};

}  // namespace

void TfrmZunVDT::Button7Click() {
  QStringList files;
  if (ExecFileDialog(janOpen(), &files)) ChooseWatermarkSource(files.first());
}

void TfrmZunVDT::ChooseWatermarkSource(const QString& path) {
  watVideo->setText(path);
  watVideoSalvar->setText(FromPath(WatermarkDestinationFor(ToPath(watVideo->text()))));
  janSave()->selectFile(watVideoSalvar->text());
}

void TfrmZunVDT::Button8Click() {
  QStringList files;
  if (ExecFileDialog(janSave(), &files)) watVideoSalvar->setText(files.first());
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
  input.source = ToPath(watVideo->text());
  input.destination = ToPath(watVideoSalvar->text());
  input.image = ToPath(watWatermark->text());
  input.ffmpeg = FfmpegPath;
  if (RefuseOverwrite({input.source, input.image}, input.destination)) return;
  RunJob(QStringLiteral("Watermark"), 1, [this, input]() mutable {
    ReadCommonOptions();
    BuildQualityArgs();
    input.options = CommonSnapshot();
    const Step step = WatermarkStep(input);
    RunSteps([step] { return std::vector<Step>{step}; });
    if (step.showStatus) ShowStatus(QStringLiteral("Done!"), true);
  });
}

}  // namespace zun
