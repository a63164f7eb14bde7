/*
 * Builds the frame-extraction page and runs an extraction. A source chosen by dialog or drop
 * proposes a destination folder. Extract has the pictures written into a staging folder and moves
 * them into the destination only after the tool succeeds. FramesRun records what this run created,
 * so a refused folder, a failed tool or a thrown error can remove it. Pictures already in place
 * are deleted only after success and the user's consent.
 */
#include "ui/frames_page.h"

#include <stdlib.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "ops/extract_frames.h"
#include "ops/file_names.h"
#include "ui/dialogs.h"
#include "ui/drop_target.h"
#include "ui/main_window.h"
#include "ui/path_field.h"
#include "ui/paths.h"
#include "ui/tool_pages.h"
#include "ui/widgets.h"

namespace zun {

namespace fs = std::filesystem;

namespace {

// Empty stays empty, so a blank folder never turns into "/".
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// What this run made and must take away again unless it ends well: the
// pictures' staging folder, and the destination folder when it was new.
struct FramesRun {
  std::string folder;
  std::string staging;
  bool madeFolder = false;

  // Can run repeatedly: errors are ignored, and removing paths that are already gone does nothing.
  void Discard() const {
    std::error_code ignored;
    if (!staging.empty()) fs::remove_all(staging, ignored);
    if (madeFolder) fs::remove(folder, ignored);  // only while it is empty
  }
};

}  // namespace

FramesPage::FramesPage(TfrmZunVDT* window, QWidget* page) : QObject(window), window_(window) {
  QWidget* p = page;
  framesTitle = PlaceLabel(p, "framesTitle",
                           QStringLiteral("Extract the pictures of a video: every frame, or one "
                                          "every few seconds."),
                           24, 21, 500, 16, Look::Sans13Bold);
  framesIntro = PlaceLabel(
      p, "framesIntro", QStringLiteral("Perfect for pictures, slides and images from tutorials."),
      24, 48, 500, 16, Look::Sans13);
  framesSrc = PlaceLabelledEdit(p, "framesSrc", QStringLiteral("Source video:"), 24, 112, 552, 23);
  btFramesOpen = PlaceButton(p, "btFramesOpen", QStringLiteral("Open file..."), 592, 112, 104, 25);
  framesDestDir = PlaceLabelledEdit(
      p, "framesDestDir", QStringLiteral("Save the pictures in this folder:"), 24, 160, 552, 23);
  btFramesDestDir =
      PlaceButton(p, "btFramesDestDir", QStringLiteral("Choose folder..."), 592, 160, 104, 25);
  framesEvery = PlaceDoubleSpinBox(p, "framesEvery",
                                   QStringLiteral("Seconds between pictures (0 = every frame):"),
                                   24, 224, 160, 23);
  framesEvery->setDecimals(2);
  // Ranges from 0 to one day in seconds; at 0 the special text is shown in place of the number.
  framesEvery->setRange(0, 24 * 3600);
  framesEvery->setSingleStep(0.5);
  framesEvery->setSpecialValueText(QStringLiteral("every frame"));
  framesEvery->setValue(1);
  framesFormat =
      PlaceComboBox(p, "framesFormat", QStringLiteral("Picture format:"), 296, 224, 96, 23);
  framesFormat->addItems({QStringLiteral("png"), QStringLiteral("jpg")});
  btExtractFrames =
      PlaceButton(p, "btExtractFrames", QStringLiteral("Extract frames!"), 536, 264, 160, 40, true);
  framesNaming = PlaceLabel(p, "framesNaming",
                            QStringLiteral("The pictures are named after the video and numbered "
                                           "in time order: clip_000001.png, clip_000002.png, ..."),
                            24, 320, 600, 15);

  // Tab order goes down the page row by row and ends at the start button.
  QWidget::setTabOrder(framesSrc, btFramesOpen);
  QWidget::setTabOrder(btFramesOpen, framesDestDir);
  QWidget::setTabOrder(framesDestDir, btFramesDestDir);
  QWidget::setTabOrder(btFramesDestDir, framesEvery);
  QWidget::setTabOrder(framesEvery, framesFormat);
  QWidget::setTabOrder(framesFormat, btExtractFrames);

  ToolPages::OnClick(window, btFramesOpen, [this] { OpenClick(); });
  ToolPages::OnClick(window, btFramesDestDir, [this] { ChooseFolderClick(); });
  ToolPages::OnClick(window, btExtractFrames, [this] { ExtractClick(); });
  // A file dropped on the destination field becomes the folder path as it stands, with no folder
  // proposed from it.
  AcceptFileDrops(framesSrc, [this](const std::string& file) { ChooseSource(file); });
  AcceptFileDrops(framesDestDir,
                  [this](const std::string& file) { SetPathField(framesDestDir, file); });
}

void FramesPage::OpenClick() {
  QStringList files;
  // ExecFileDialog returns true only with at least one file, so first() is always present here.
  if (ExecFileDialog(window_->janOpen(), &files)) ChooseSource(ToPath(files.first()));
}

void FramesPage::ChooseSource(const std::string& path) {
  SetPathField(framesSrc, path);
  std::string folder = FramesFolderFor(path);
  folder.pop_back();  // shown without the closing "/", as folders usually are
  SetPathField(framesDestDir, folder);
}

// Made on first use and then kept, so the folder dialog remembers its place between uses.
QFileDialog* FramesPage::FolderDialog() {
  if (!folderDialog_) {
    folderDialog_ = window_->MakeFileDialog("janFolder", false, false);
    folderDialog_->setFileMode(QFileDialog::Directory);
    folderDialog_->setOption(QFileDialog::ShowDirsOnly);
  }
  return folderDialog_;
}

void FramesPage::ChooseFolderClick() {
  // Start where the proposed folder would go: it need not exist yet.
  const std::string current = PathOf(framesDestDir);
  if (!current.empty()) FolderDialog()->setDirectory(FromPath(DirectoryOf(current)));
  QStringList files;
  if (ExecFileDialog(FolderDialog(), &files)) framesDestDir->setText(files.first());
}

void FramesPage::ExtractClick() {
  // The click does nothing while either path is empty or a job is running.
  if (framesSrc->text().isEmpty()) return;
  if (framesDestDir->text().isEmpty()) return;
  if (window_->jobRunning()) return;
  Extract();
}

void FramesPage::Extract() {
  FramesInput input;
  input.source = PathOf(framesSrc);
  input.name = BaseNameOf(input.source);
  input.every = framesEvery->value();
  input.extension = framesFormat->currentText().toStdString();
  input.ffmpeg = window_->FfmpegPath;

  FramesRun run;
  run.folder = WithSlash(PathOf(framesDestDir));
  // Pictures already there under this video's name and format; they stay until the new set is
  // complete.
  const std::vector<std::string> existing = FramesIn(run.folder, input.name, input.extension);
  // If the user declines, the method ends here, before anything is created.
  if (!existing.empty() &&
      !ToolPages::Ask(window_,
                      QStringLiteral("The folder \"%1\" already holds %2 pictures named like "
                                     "\"%3\".\n\nReplace them with the new pictures? They are "
                                     "replaced only once all the new pictures are written.")
                          .arg(FromPath(run.folder))
                          .arg(existing.size())
                          .arg(FromPath(FrameName(input.name, 1, input.extension)))))
    return;

  std::error_code error;
  if (!fs::is_directory(run.folder, error)) {
    // create_directories returns true only when it made a folder, so Discard removes a folder only
    // if this run created it.
    run.madeFolder = fs::create_directories(run.folder, error);
    if (!run.madeFolder) {
      ToolPages::Tell(
          window_, QStringLiteral("The folder \"%1\" cannot be made: %2.")
                       .arg(FromPath(run.folder), QString::fromLocal8Bit(error.message().c_str())));
      return;
    }
  }
  // The pictures are written beside their destination, in a folder of their
  // own, and moved in only once they are all there.
  std::string staging = run.folder + ".zun-frames-XXXXXX";
  // Because run.folder ends in a slash, the staging folder is a hidden one inside the destination.
  // mkdtemp fills in the six X characters in place, in the string's own buffer.
  if (!::mkdtemp(staging.data())) {
    // The reason is read before Discard, so Discard's file calls cannot change the message shown.
    const int reason = errno;
    run.Discard();
    ToolPages::Tell(window_,
                    QStringLiteral("No pictures can be written in \"%1\": %2.")
                        .arg(FromPath(run.folder), QString::fromLocal8Bit(std::strerror(reason))));
    return;
  }
  run.staging = staging;
  input.folder = WithSlash(staging);

  // Runs Discard whichever way Extract leaves. After success the staging folder is gone, and
  // removing the now-filled made folder fails quietly, so nothing is lost.
  struct Tidy {
    const FramesRun& run;
    ~Tidy() { run.Discard(); }  // after success the staging folder is gone already
  } tidy{run};

  // The job captures run, input and existing by reference; RunJob calls it before returning, so
  // these locals are still alive. The last argument is the cleanup RunJob runs on failure.
  window_->RunJob(
      QStringLiteral("Frame extraction"), 1,
      [this, &run, &input, &existing] {
        const Step step = ExtractFramesStep(input);
        try {
          window_->RunSteps([&step] { return std::vector<Step>{step}; });
        } catch (const ToolFailedError&) {
          run.Discard();
          throw;
        } catch (const ToolStartError&) {
          run.Discard();
          throw;
        }
        std::error_code ignored;
        // Old pictures go only now that every new picture is written; errors are ignored.
        for (const auto& old : existing) fs::remove(old, ignored);
        int unmoved = 0;
        for (const auto& entry : fs::directory_iterator(run.staging, ignored)) {
          std::error_code moveError;
          // Each picture moves by rename; a failed move is counted and reported afterwards, not
          // thrown.
          fs::rename(entry.path(), fs::path(run.folder) / entry.path().filename(), moveError);
          if (moveError) ++unmoved;
        }
        fs::remove_all(run.staging, ignored);
        window_->ShowStatus(QStringLiteral("Done!"), true);
        if (unmoved > 0)
          ToolPages::Tell(window_, QStringLiteral("%1 pictures could not be moved into \"%2\".")
                                       .arg(unmoved)
                                       .arg(FromPath(run.folder)));
      },
      [&run] { run.Discard(); });
}

}  // namespace zun
