/*
 * Builds the watermark tab and runs the watermark job. Each widget is stored in a field of the
 * window, which reaches them by those names. Choosing or dropping a source fills the destination
 * with a suggested name and preselects it in the save dialog. StartClick only checks that the
 * three paths are filled in; MakeVideo refuses a destination that is also one of the inputs, asks
 * before replacing an existing file unless chaining is active, and then runs one step inside
 * RunJob and checks the result against the source's length.
 */
#include "ui/watermark_page.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ops/watermark.h"
#include "ui/dialogs.h"
#include "ui/drop_target.h"
#include "ui/main_window.h"
#include "ui/path_field.h"
#include "ui/paths.h"
#include "ui/texts.h"
#include "ui/widgets.h"

namespace zun {

// The object is parented to the window, not the page, so it lives as long as the window does.
WatermarkPage::WatermarkPage(TfrmZunVDT* window, QWidget* page) : QObject(window), window_(window) {
  TfrmZunVDT& w = *window;
  QWidget* p = page;
  w.Label4 = PlaceLabel(p, "Label4",
                        QStringLiteral("This function adds a watermark to your entire video."), 24,
                        21, 331, 16, Look::Sans13Bold);
  w.Label12 = PlaceLabel(p, "Label12",
                         QStringLiteral("Protect your work, show your brand... With a watermark!"),
                         24, 48, 326, 16, Look::Sans13);
  w.Button14 = PlaceButton(p, "Button14", texts::kHelpEnglish, 536, 16, 160, 25);
  w.Button15 = PlaceButton(p, "Button15", texts::kHelpPortuguese, 536, 56, 160, 25);
  DescribeHelpButtons(w.Button14, w.Button15, QStringLiteral("watermark"));
  w.watVideo =
      PlaceLabelledEdit(p, "watVideo", QStringLiteral("Original video file:"), 24, 106, 552, 23);
  w.Button7 = PlaceButton(p, "Button7", QStringLiteral("Open file..."), 592, 106, 104, 25);
  w.watVideoSalvar = PlaceLabelledEdit(p, "watVideoSalvar", QStringLiteral("Save new video as:"),
                                       24, 168, 552, 23);
  w.Button8 = PlaceButton(p, "Button8", QStringLiteral("Save as..."), 592, 168, 104, 25);
  w.watWatermark = PlaceLabelledEdit(p, "watWatermark", texts::kWatermarkCaption, 24, 232, 552, 23);
  w.Button9 = PlaceButton(p, "Button9", QStringLiteral("Load image..."), 592, 232, 104, 25);
  w.btWatermarka = PlaceButton(p, "btWatermarka", QStringLiteral("Create watermarked video!"), 464,
                               272, 232, 49, true);
  w.Label18 = PlaceLabel(p, "Label18", QStringLiteral("DEV. VERSION WARNING: WORK IN PROGRESS"), 24,
                         328, 265, 15, Look::BoldRed);
  w.Label19 =
      PlaceLabel(p, "Label19",
                 QStringLiteral("THE FINAL FILE SIZE MAYBE HIGHER THAN INPUT. TRY TO CHANGE "
                                "QUALITY SETTING A LITTLE BIT."),
                 24, 352, 554, 15, Look::BoldRed);
  w.Label20 =
      PlaceLabel(p, "Label20",
                 QStringLiteral("INSTEAD OF DEFAULT, SELEC PRESET \"SLOW\" AND QUALITY ABOVE 23."),
                 24, 376, 397, 15, Look::BoldRed);

  // A drop on the source goes through ChooseSource, so it also refills the destination; a drop on
  // either of the other fields sets only that field.
  AcceptFileDrops(w.watVideo, [this](const std::string& file) { ChooseSource(file); });
  for (QLineEdit* field : {w.watVideoSalvar, w.watWatermark})
    AcceptFileDrops(field, [field](const std::string& file) { SetPathField(field, file); });
}

void WatermarkPage::OpenClick() {
  QStringList files;
  // Only the first chosen file is used; a cancelled dialog does nothing.
  if (ExecFileDialog(window_->janOpen(), &files)) ChooseSource(ToPath(files.first()));
}

// The destination is derived from what the source field holds after it is set, and it replaces any
// destination typed earlier.
void WatermarkPage::ChooseSource(const std::string& path) {
  SetPathField(window_->watVideo, path);
  SetPathField(window_->watVideoSalvar, WatermarkDestinationFor(PathOf(window_->watVideo)));
  // Preselecting the name makes "Save as..." open on the suggested file.
  window_->janSave()->selectFile(window_->watVideoSalvar->text());
}

void WatermarkPage::SaveAsClick() { window_->ChooseDestination(window_->watVideoSalvar); }

void WatermarkPage::ImageClick() { window_->ChooseImage(window_->watWatermark); }

// Only emptiness is checked here, and an empty field ends the click without a message.
void WatermarkPage::StartClick() {
  if (window_->watVideo->text().isEmpty()) return;
  if (window_->watVideoSalvar->text().isEmpty()) return;
  if (window_->watWatermark->text().isEmpty()) return;
  window_->MakeWatermarkedVideo();
}

void WatermarkPage::MakeVideo() {
  TfrmZunVDT* w = window_;
  WatermarkInput input;
  input.source = PathOf(w->watVideo);
  input.destination = PathOf(w->watVideoSalvar);
  input.image = PathOf(w->watWatermark);
  input.ffmpeg = w->FfmpegPath;
  // Both the source and the image are compared with the destination; a refusal has already shown
  // its warning.
  if (w->RefuseOverwrite({input.source, input.image}, {input.destination})) return;
  // The join asked in its own save dialog before it started.
  if (!w->chaining_ && !w->ConfirmReplace(input.destination)) return;
  // The input is captured by value and the lambda is mutable, so its options can be filled in when
  // the job runs; the options and quality arguments are therefore read at run time, not at the
  // click.
  w->RunJob(QStringLiteral("Watermark"), 1, [w, input]() mutable {
    w->ReadCommonOptions();
    w->BuildQualityArgs();
    input.options = w->CommonSnapshot();
    // The source's length is measured before the step writes anything, so VerifyResult can compare
    // the new file with it.
    const std::optional<double> sourceSeconds = w->MediaSeconds(input.source);
    const Step step = WatermarkStep(input);
    w->RunSteps([step] { return std::vector<Step>{step}; });
    w->VerifyResult(input.destination, sourceSeconds, QStringLiteral("the source lasts"));
    // "Done!" is shown only when the step asks for it.
    if (step.showStatus) w->ShowStatus(QStringLiteral("Done!"), true);
  });
}

}  // namespace zun
