/*
 * Builds the page that shrinks a video to a target size and starts the two-pass reduction as a job
 * of the window. Choosing a source fills in a destination, proposes a target and shows the
 * source's size. Reduce checks overwriting and replacing, probes the source for its length and
 * streams, and refuses targets at or above the source size or too small for PlanReduce. It then
 * runs the steps from ReduceSizeSteps. The pass logs are removed after success or failure and in
 * the callable handed to RunJob; the destination is removed on failure only if it did not exist
 * before.
 */
#include "ui/reduce_page.h"

#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ops/file_names.h"
#include "ops/reduce_size.h"
#include "ui/dialogs.h"
#include "ui/drop_target.h"
#include "ui/main_window.h"
#include "ui/path_field.h"
#include "ui/paths.h"
#include "ui/progress_panel.h"
#include "ui/tool_pages.h"
#include "ui/widgets.h"

namespace zun {

namespace fs = std::filesystem;

namespace {

QString MB(double bytes) { return QString::number(bytes / kBytesPerMB, 'f', 2); }

// Hundredths of a MB, rounded up: a size shown as enough must be enough.
QString MBAtLeast(std::int64_t bytes) {
  // Hundredths are rounded up: a quotient of 3.141 becomes 3.15, never 3.14.
  return QString::number(std::ceil(static_cast<double>(bytes) / kBytesPerMB * 100.0) / 100.0, 'f',
                         2);
}

// A regular file's size from its exact name; 0 for anything else.
std::int64_t FileBytes(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return 0;
  const auto size = fs::file_size(path, error);
  // A size error also gives 0, which callers take as an unknown size.
  return error ? 0 : static_cast<std::int64_t>(size);
}

bool Holds(const MediaInfo& info, const char* type) {
  return std::find(info.streamTypes.begin(), info.streamTypes.end(), type) !=
         info.streamTypes.end();
}

// Removal errors are ignored, so a file that is already gone is no failure.
void RemoveAll(const std::vector<std::string>& paths) {
  for (const auto& path : paths) {
    std::error_code ignored;
    fs::remove(path, ignored);
  }
}

}  // namespace

ReducePage::ReducePage(TfrmZunVDT* window, QWidget* page) : QObject(window), window_(window) {
  QWidget* p = page;
  reduceTitle =
      PlaceLabel(p, "reduceTitle", QStringLiteral("Make a video smaller, for faster uploads."), 24,
                 21, 500, 16, Look::Sans13Bold);
  reduceIntro = PlaceLabel(p, "reduceIntro",
                           QStringLiteral("Say how big it may be: two passes of libx264 make it "
                                          "fit."),
                           24, 48, 500, 16, Look::Sans13);
  reduceSrc = PlaceLabelledEdit(p, "reduceSrc", QStringLiteral("Source video:"), 24, 112, 552, 23);
  btReduceOpen = PlaceButton(p, "btReduceOpen", QStringLiteral("Open file..."), 592, 112, 104, 25);
  reduceDest = PlaceLabelledEdit(p, "reduceDest", QStringLiteral("Save the smaller video as:"), 24,
                                 160, 552, 23);
  btReduceSaveAs =
      PlaceButton(p, "btReduceSaveAs", QStringLiteral("Save as..."), 592, 160, 104, 25);
  reduceTargetMB =
      PlaceDoubleSpinBox(p, "reduceTargetMB",
                         QStringLiteral("Target size (MB of 1,000,000 bytes):"), 24, 224, 160, 23);
  reduceTargetMB->setDecimals(2);
  // The floor of 0.01 keeps zero and negative targets out of the box.
  reduceTargetMB->setRange(0.01, 1e6);
  reduceTargetMB->setSuffix(QStringLiteral(" MB"));
  reduceTargetMB->setValue(10);
  reduceSourceInfo = PlaceLabel(p, "reduceSourceInfo", QString(), 200, 228, 320, 16);
  reduceSourceInfo->setAccessibleName(QStringLiteral("Source size"));
  btReduce = PlaceButton(p, "btReduce", QStringLiteral("Reduce size!"), 536, 264, 160, 40, true);
  reduceNote = PlaceLabel(p, "reduceNote",
                          QStringLiteral("The Common options' preset and resize apply. The sound "
                                         "becomes AAC, at a lower rate for very small targets."),
                          24, 320, 600, 15);

  QWidget::setTabOrder(reduceSrc, btReduceOpen);
  QWidget::setTabOrder(btReduceOpen, reduceDest);
  QWidget::setTabOrder(reduceDest, btReduceSaveAs);
  QWidget::setTabOrder(btReduceSaveAs, reduceTargetMB);
  QWidget::setTabOrder(reduceTargetMB, btReduce);

  ToolPages::OnClick(window, btReduceOpen, [this] { OpenClick(); });
  ToolPages::OnClick(window, btReduceSaveAs, [this] { SaveAsClick(); });
  ToolPages::OnClick(window, btReduce, [this] { ReduceClick(); });
  // A dropped source goes through ChooseSource like the Open dialog, so the destination and target
  // follow it; a dropped destination only fills its field.
  AcceptFileDrops(reduceSrc, [this](const std::string& file) { ChooseSource(file); });
  AcceptFileDrops(reduceDest, [this](const std::string& file) { SetPathField(reduceDest, file); });
}

void ReducePage::OpenClick() {
  QStringList files;
  if (ExecFileDialog(window_->janOpen(), &files)) ChooseSource(ToPath(files.first()));
}

void ReducePage::ChooseSource(const std::string& path) {
  SetPathField(reduceSrc, path);
  SetPathField(reduceDest, ReduceDestinationFor(path));
  // A source whose size cannot be read keeps the current target and clears the size text.
  if (const std::int64_t size = FileBytes(path); size > 0) {
    reduceTargetMB->setValue(ProposedTargetMB(size));
    reduceSourceInfo->setText(QStringLiteral("The source holds %1 MB.").arg(MB(size)));
  } else {
    reduceSourceInfo->clear();
  }
}

void ReducePage::SaveAsClick() {
  QFileDialog* dialog = window_->janSave();
  dialog->selectFile(reduceDest->text());
  dialog->setDefaultSuffix(QStringLiteral("mp4"));
  window_->ChooseDestination(reduceDest);
}

void ReducePage::ReduceClick() {
  // Empty fields or a running job make the click do nothing, with no message.
  if (reduceSrc->text().isEmpty()) return;
  if (reduceDest->text().isEmpty()) return;
  if (window_->jobRunning()) return;
  Reduce();
}

void ReducePage::Reduce() {
  ReduceInput input;
  input.source = PathOf(reduceSrc);
  input.destination = PathOf(reduceDest);
  input.passLogPrefix = window_->TempDir + "reduce_pass";
  input.ffmpeg = window_->FfmpegPath;
  if (window_->RefuseOverwrite({input.source}, {input.destination})) return;
  if (!window_->ConfirmReplace(input.destination)) return;

  // The rate follows from the length, so the source is looked at first.
  std::optional<MediaInfo> info;
  {
    // Busy covers the probe only; a cancel during the probe ends the click without a message.
    const TfrmZunVDT::Busy busy(window_);
    info = window_->ProbeFile(input.source);
    if (window_->cancelRequested_) return;
  }
  const QString source = FromPath(input.source);
  if (!info) {
    ToolPages::Tell(window_, QStringLiteral("\"%1\" could not be looked at: ffprobe (%2) did not "
                                            "run. The size reduction needs the video's length.")
                                 .arg(source, FromPath(window_->FfprobePath)));
    return;
  }
  // An unreadable file or one with no video stream is refused, with ffprobe's error appended when
  // there is one.
  if (!info->readable || !Holds(*info, "video")) {
    ToolPages::Tell(
        window_, QStringLiteral("\"%1\" holds no video to reduce.%2")
                     .arg(source, info->error.empty() ? QString()
                                                      : QStringLiteral("\n\n") +
                                                            QString::fromStdString(info->error)));
    return;
  }
  // No rate can be worked out from an unknown or zero length.
  if (!info->duration || *info->duration <= 0) {
    ToolPages::Tell(window_, QStringLiteral("How long \"%1\" lasts cannot be told, so no rate "
                                            "can be worked out for it.")
                                 .arg(source));
    return;
  }
  const double seconds = *info->duration;
  // Rounded to whole bytes, since the spin box holds hundredths of a MB.
  const auto targetBytes = std::llround(reduceTargetMB->value() * kBytesPerMB);
  const std::int64_t sourceBytes = FileBytes(input.source);
  // An unknown source size (0) skips this check; a target equal to the source size is refused too.
  if (sourceBytes > 0 && targetBytes >= sourceBytes) {
    ToolPages::Tell(window_, QStringLiteral("\"%1\" holds %2 MB already, no more than the target "
                                            "of %3 MB. Choose a smaller target.")
                                 .arg(source, MB(sourceBytes), MB(targetBytes)));
    return;
  }
  // Audio counts in the plan only when the probe found an audio stream; when it does not fit, the
  // smallest size is shown rounded up.
  input.plan = PlanReduce(targetBytes, seconds, Holds(*info, "audio"));
  if (!input.plan.fits) {
    ToolPages::Tell(
        window_,
        QStringLiteral("A target of %1 MB is too small for this video of %2: its sound and the "
                       "least picture worth having need more.\n\nThe smallest size that can work "
                       "is %3 MB.")
            .arg(MB(targetBytes), FormatDuration(std::llround(seconds)),
                 MBAtLeast(input.plan.smallestBytes)));
    return;
  }

  // The log names are worked out before the job, so every cleanup removes the same files.
  const auto logs = PassLogFiles(input.passLogPrefix);
  std::error_code ignored;
  // Taken before the job, so a failure removes only a destination the job itself created.
  const bool destinationWasThere = fs::exists(input.destination, ignored);
  // Two steps, one for each pass; the second callable removes only the pass logs and leaves the
  // destination.
  window_->RunJob(
      QStringLiteral("Size reduction"), 2,
      [this, &input, &logs, destinationWasThere] {
        // The common options are read when the job runs, not at the click.
        window_->ReadCommonOptions();
        input.options = window_->CommonSnapshot();
        const std::vector<Step> steps = ReduceSizeSteps(input);
        const auto discard = [&] {
          RemoveAll(logs);
          if (!destinationWasThere) RemoveAll({input.destination});
        };
        // As on the record page, only failed or unstartable steps clean up here before rethrowing.
        try {
          window_->RunSteps([&steps] { return steps; });
        } catch (const ToolFailedError&) {
          discard();
          throw;
        } catch (const ToolStartError&) {
          discard();
          throw;
        }
        RemoveAll(logs);
        window_->ShowStatus(QStringLiteral("Done!"), true);
      },
      [&logs] { RemoveAll(logs); });
}

}  // namespace zun
