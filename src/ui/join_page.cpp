/*
 * Builds the join page's controls at fixed design positions, stores them on the window, and routes
 * dropped files through the window's error guard. A join first checks the listed videos, then asks
 * for a destination, refuses overwrites and command lines the system cannot take, and runs a job.
 * That job runs the join step and, when a watermark is asked for, runs the watermark page's own
 * job on an intermediate file before checking the result against the videos' summed durations.
 */
#include "ui/join_page.h"

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cstring>
#include <filesystem>

#include "ops/join_videos.h"
#include "ui/dialogs.h"
#include "ui/drop_target.h"
#include "ui/join_list.h"
#include "ui/main_window.h"
#include "ui/path_field.h"
#include "ui/paths.h"
#include "ui/texts.h"
#include "ui/widgets.h"

namespace zun {

JoinPage::JoinPage(TfrmZunVDT* window, QWidget* page) : QObject(window), window_(window) {
  TfrmZunVDT& w = *window;
  QWidget* p = page;

  // The width, 536 - 24 - 6 = 506, ends the text 6 px before the help buttons at x 536.
  w.Label33 = PlaceLabel(
      p, "Label33",
      QStringLiteral("You can join video files to a single video without opening a video editor!"),
      // Its design box reaches under the help buttons; the text must end before them.
      24, 21, 536 - 24 - 6, 18, Look::Sans13Bold);
  w.Label34 =
      PlaceLabel(p, "Label34", QStringLiteral("Just add the videos and click to save the new..."),
                 24, 48, 306, 18, Look::Sans13);
  w.Label35 = PlaceLabel(
      p, "Label35",
      QStringLiteral(
          "All videos must be in the same size! Do not try mixing 1080p with 720p, etc."),
      24, 72, 500, 18, Look::Sans13);
  w.Button26 = PlaceButton(p, "Button26", texts::kHelpEnglish, 536, 16, 160, 25);
  w.Button25 = PlaceButton(p, "Button25", texts::kHelpPortuguese, 536, 56, 160, 25);
  DescribeHelpButtons(w.Button26, w.Button25, QStringLiteral("joining videos"));
  w.joinVideosList = new JoinList(p);
  w.joinVideosList->setObjectName(QStringLiteral("joinVideosList"));
  w.joinVideosList->setGeometry(24, 112, 496, 168);
  SetAccessible(w.joinVideosList, QStringLiteral("Videos to join"),
                QStringLiteral("In the order they are joined. Drop files here; Delete removes the "
                               "selected video."));
  w.Button21 = PlaceButton(p, "Button21", QStringLiteral("Add videos..."), 536, 112, 160, 25);
  w.Button22 =
      PlaceButton(p, "Button22", QStringLiteral("Join to single video"), 536, 151, 160, 41, true);
  w.Button23 = PlaceButton(p, "Button23", QStringLiteral("Clear list"), 536, 255, 160, 25);
  w.chkJoinWatermarka =
      PlaceCheckBox(p, "chkJoinWatermarka",
                    QStringLiteral("Add a watermark to the joined video (this will "
                                   "be done automatically in a separate step)"),
                    24, 304, 504, 26, false);
  w.joinAddWatermark =
      PlaceLabelledEdit(p, "joinAddWatermark", texts::kWatermarkCaption, 24, 352, 552, 25);
  w.Button10 = PlaceButton(p, "Button10", QStringLiteral("Load image..."), 592, 352, 104, 25);
  w.Label37 = PlaceLabel(p, "Label37",
                         QStringLiteral("THIS FUNCTION MAY NOT WORK WITH ALL FILES YET; SOME FILES "
                                        "WORK, SOME DON'T... THIS WILL BE FIXED SOON."),
                         24, 392, 668, 16, Look::BoldRed);

  connect(w.joinVideosList, &JoinList::filesDropped, this,
          [this](const std::vector<std::string>& files) {
            // Guarded shows an error dialog for an exception raised while adding.
            window_->Guarded([&] { AddVideos(files); });
          });
  AcceptFileDrops(w.joinAddWatermark, [field = w.joinAddWatermark](const std::string& file) {
    SetPathField(field, file);
  });
}

void JoinPage::AddClick() {
  QStringList files;
  // A cancelled dialog adds nothing.
  if (!ExecFileDialog(window_->openMulti(), &files)) return;
  std::vector<std::string> paths;
  for (const QString& file : files) paths.push_back(ToPath(file));
  AddVideos(paths);
}

// A check in progress finds cleared items gone through RowOf, and ConfirmInputs then refuses the
// join.
void JoinPage::ClearClick() { window_->joinVideosList->clear(); }

void JoinPage::ImageClick() { window_->ChooseImage(window_->joinAddWatermark); }

void JoinPage::JoinClick() {
  if (window_->joinVideosList->count() == 0) return;
  if (!ConfirmInputs()) return;
  window_->JoinVideos();
}

std::vector<std::string> JoinPage::Paths() const {
  std::vector<std::string> videos;
  for (int i = 0; i < window_->joinVideosList->count(); ++i)
    videos.push_back(window_->joinVideosList->PathAt(i));
  return videos;
}

void JoinPage::Join() {
  TfrmZunVDT* w = window_;
  // The watermark step needs both the box ticked and an image path given.
  const bool watermarkStep =
      w->chkJoinWatermarka->isChecked() && !w->joinAddWatermark->text().isEmpty();
  w->ReadCommonOptions();
  if (!watermarkStep) w->BuildEncoderArgs();

  QFileDialog* save = w->janSave();
  save->selectFile(QString::fromUtf8(kJoinDefaultFileName));
  save->setDefaultSuffix(QString::fromUtf8(kJoinDefaultExtension));
  QStringList files;
  if (!ExecFileDialog(save, &files)) return;

  JoinInput input;
  input.videos = Paths();
  input.destination = ToPath(files.first());
  w->RememberConfirmed(input.destination);
  w->EnsureWorkDir();
  input.watermarkStep = watermarkStep;
  // Without a watermark step the intermediate stays empty, which makes removeIntermediate do
  // nothing.
  if (watermarkStep) input.intermediate = JoinIntermediatePath(w->TempDir);
  input.encoderOptions = w->EncoderOptions;
  input.ffmpeg = w->FfmpegPath;
  std::vector<std::string> inputs = input.videos;
  // The watermark image is checked as an input too, against both outputs.
  if (watermarkStep) inputs.push_back(PathOf(w->joinAddWatermark));
  if (w->RefuseOverwrite(inputs, {input.destination, input.intermediate})) return;
  if (!FitsCommandLine(input)) return;

  // Errors from removal are ignored. The same cleanup is also handed to RunJob as its last
  // argument.
  const auto removeIntermediate = [intermediate = input.intermediate] {
    std::error_code ignored;
    if (!intermediate.empty()) std::filesystem::remove(intermediate, ignored);
  };
  w->RunJob(
      QStringLiteral("Join videos"), watermarkStep ? 2 : 1,
      [w, input, removeIntermediate] {
        // An intermediate left by a run that died would stop ffmpeg.
        removeIntermediate();
        // Sums the durations. One unknown duration resets the total, and it stays empty from then
        // on: 10, unknown, 5 gives no total.
        std::optional<double> total = 0.0;
        for (const auto& video : input.videos) {
          const auto seconds = w->MediaSeconds(video);
          if (!seconds) total.reset();
          if (total) *total += *seconds;
        }
        const Step step = JoinStep(input);
        w->RunSteps([step] { return std::vector<Step>{step}; });
        // The intermediate goes through the watermark page's fields and handler. EndChain clears
        // chaining_ even when that handler throws.
        if (input.watermarkStep) {
          // The watermark page's own job, on the intermediate.
          w->ShowStatus(QStringLiteral("Adding watermark..."), true);
          SetPathField(w->watVideo, input.intermediate);
          SetPathField(w->watVideoSalvar, input.destination);
          SetPathField(w->watWatermark, PathOf(w->joinAddWatermark));
          w->chaining_ = true;
          struct EndChain {
            bool& flag;
            ~EndChain() { flag = false; }
          } endChain{w->chaining_};
          w->btWatermarkaClick();
          removeIntermediate();
          w->watVideo->clear();
          w->watVideoSalvar->clear();
        }
        // The total may be empty when a duration was unknown.
        w->VerifyResult(input.destination, total, QStringLiteral("the videos last together"));
        w->ShowStatus(QStringLiteral("Done!"), true);
      },
      removeIntermediate);
}

namespace {

// What the kernel takes for one program's start: the words and the
// environment with their pointers, against the system's limit.
bool WordsFit(const std::string& program, const std::vector<std::string>& words) {
  // An unknown or non-positive limit is taken as no limit.
  const long limit = sysconf(_SC_ARG_MAX);
  if (limit <= 0) return true;
  // The program name with its terminator, plus two pointers. Each word then adds its bytes, a
  // terminator and a pointer: "-i" adds 2 + 1 + 8 = 11 bytes with 8-byte pointers.
  std::size_t size = program.size() + 1 + 2 * sizeof(char*);
  for (const auto& word : words) {
    // Linux also refuses any single word longer than 32 pages.
    if (word.size() + 1 > 32 * 4096) return false;
    size += word.size() + 1 + sizeof(char*);
  }
  // The environment takes from the same limit, each string with its terminator and pointer.
  for (char** env = environ; *env != nullptr; ++env) size += std::strlen(*env) + 1 + sizeof(char*);
  return size <= static_cast<std::size_t>(limit);
}

}  // namespace

// The whole list is tried first. Then a binary search keeps low fitting and high not fitting until
// they are one apart. With 10 videos of which 6 fit: 5 fits, 7 does not, 6 fits, and 6 is
// reported. low starts at 0 without being tried, so 0 can be reported.
bool JoinPage::FitsCommandLine(const JoinInput& input) {
  const auto fits = [&](std::size_t count) {
    JoinInput part = input;
    part.videos.resize(count);
    return WordsFit(part.ffmpeg, JoinStep(part).args.Words());
  };
  if (fits(input.videos.size())) return true;
  std::size_t low = 0;                     // fits
  std::size_t high = input.videos.size();  // does not
  while (high - low > 1) {
    const std::size_t middle = (low + high) / 2;
    (fits(middle) ? low : high) = middle;
  }
  ShowMessage(window_, QMessageBox::Warning, QApplication::applicationName(),
              QStringLiteral("The list holds %1 videos, too many for one ffmpeg command line on "
                             "this system: %2 of them fit.\n\nJoin them in parts of at most %2 "
                             "videos, then join the parts.")
                  .arg(input.videos.size())
                  .arg(low),
              QMessageBox::Ok, QMessageBox::Ok);
  return false;
}

}  // namespace zun
