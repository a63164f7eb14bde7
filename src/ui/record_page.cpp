/*
 * Builds the screen recording page and runs a recording as a one-step job of the window. Start
 * checks the display, the destination folder and the sound input; the job then runs RunRecording,
 * which starts ffmpeg on a partial file and blocks in Exec. Meanwhile a 200 ms ticker shows a
 * stopwatch and turns the window's cancel request into Stop or Cancel. The partial file is renamed
 * to the destination only after RunRecording returns without throwing. `run_` is set only while
 * Exec runs, and every handler checks it.
 */
#include "ui/record_page.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "ops/file_names.h"
#include "ops/screen_record.h"
#include "tools/error_lines.h"
#include "tools/tool_errors.h"
#include "ui/dialogs.h"
#include "ui/drop_target.h"
#include "ui/main_window.h"
#include "ui/path_field.h"
#include "ui/paths.h"
#include "ui/progress_panel.h"
#include "ui/tool_pages.h"
#include "ui/tool_run.h"
#include "ui/widgets.h"

namespace zun {

namespace fs = std::filesystem;

namespace {

// Passed to DetectSoundInput as its way to read environment variables.
const char* Env(const char* name) { return std::getenv(name); }

// Text for the sound info label; None, and any value not listed, fall through to "none found".
QString SoundInputName(SoundInput input) {
  switch (input) {
    case SoundInput::Pulse:
      return QStringLiteral("PulseAudio");
    case SoundInput::Alsa:
      return QStringLiteral("ALSA (default device)");
    case SoundInput::None:
      break;
  }
  return QStringLiteral("none found");
}

// ffmpeg ends by itself with status 255 after SIGTERM, once the file is closed.
constexpr int kEndedOnRequest = 255;

}  // namespace

// Places the widgets at fixed coordinates, proposes a dated destination and checks the sound input
// once. Stop stays disabled until RunRecording has a running tool, and only RunRecording starts
// the ticker.
RecordPage::RecordPage(TfrmZunVDT* window, QWidget* page) : QObject(window), window_(window) {
  QWidget* p = page;
  recordTitle = PlaceLabel(p, "recordTitle",
                           QStringLiteral("Record the whole screen into a video, with or without "
                                          "sound."),
                           24, 21, 500, 16, Look::Sans13Bold);
  recordIntro = PlaceLabel(p, "recordIntro",
                           QStringLiteral("25 pictures a second; Stop ends the recording and "
                                          "saves it, Cancel throws it away."),
                           24, 48, 500, 16, Look::Sans13);
  recordDest = PlaceLabelledEdit(p, "recordDest", QStringLiteral("Save the recording as:"), 24, 112,
                                 552, 23);
  btRecordSaveAs =
      PlaceButton(p, "btRecordSaveAs", QStringLiteral("Save as..."), 592, 112, 104, 25);
  recordAudio = PlaceCheckBox(p, "recordAudio",
                              QStringLiteral("Also record the default sound input (microphone)"),
                              24, 152, 320, 19, false);
  recordSoundInfo = PlaceLabel(p, "recordSoundInfo", QString(), 44, 174, 400, 16);
  btRecordStart =
      PlaceButton(p, "btRecordStart", QStringLiteral("Start recording"), 536, 200, 160, 40, true);
  btRecordStop = PlaceButton(p, "btRecordStop", QStringLiteral("Stop"), 536, 248, 160, 40, true);
  btRecordStop->setEnabled(false);

  QWidget::setTabOrder(recordDest, btRecordSaveAs);
  QWidget::setTabOrder(btRecordSaveAs, recordAudio);
  QWidget::setTabOrder(recordAudio, btRecordStart);
  QWidget::setTabOrder(btRecordStart, btRecordStop);

  ProposeDestination();
  ShowSoundInput();

  ToolPages::OnClick(window, btRecordSaveAs, [this] { SaveAsClick(); });
  ToolPages::OnClick(window, btRecordStart, [this] { StartClick(); });
  ToolPages::OnClick(window, btRecordStop, [this] { StopClick(); });
  AcceptFileDrops(recordDest, [this](const std::string& file) { SetPathField(recordDest, file); });
  // Five status refreshes a second, enough for a stopwatch that shows whole seconds.
  ticker_.setInterval(200);
  connect(&ticker_, &QTimer::timeout, this, &RecordPage::Tick);
}

// Keeps the proposed name in `proposed_`, so later code can tell whether the user left it
// unchanged; the name comes from the Movies folder and the current time.
void RecordPage::ProposeDestination() {
  const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
  proposed_ = RecordDestinationFor(ToPath(videos), std::time(nullptr));
  recordDest->setText(FromPath(proposed_));
}

void RecordPage::ShowSoundInput() {
  const SoundInput input = DetectSoundInput(Env);
  // The sound box starts ticked exactly when a sound input is detected.
  recordAudio->setChecked(input != SoundInput::None);
  recordSoundInfo->setText(QStringLiteral("Sound input: ") + SoundInputName(input));
}

void RecordPage::SaveAsClick() {
  QFileDialog* dialog = window_->janSave();
  // Presets the shared save dialog with the current name and an mp4 suffix before the window runs
  // it for this field.
  dialog->selectFile(recordDest->text());
  dialog->setDefaultSuffix(QStringLiteral("mp4"));
  window_->ChooseDestination(recordDest);
}

void RecordPage::StartClick() {
  // An empty destination or a running job makes the click do nothing, with no message.
  if (recordDest->text().isEmpty()) return;
  if (window_->jobRunning()) return;
  Record();
}

void RecordPage::StopClick() {
  // Stop only asks the tool to finish; RunRecording still blocks in Exec until the file is closed,
  // hence the saving status.
  if (!run_) return;
  run_->Stop();
  window_->SetStatusDirectly(QStringLiteral("Saving the recording..."));
}

bool RecordPage::HandleClose(QCloseEvent* event) {
  if (!run_) return false;
  // The close is refused in every recording case; the window closes later through closeAfterJob_.
  event->ignore();
  if (run_->stopping() || run_->cancelled()) return true;  // closes once the file is whole
  if (ToolPages::Ask(window_, QStringLiteral("The screen is being recorded. Stop the recording, "
                                             "save it and close the window?")) &&
      run_) {
    window_->closeAfterJob_ = true;
    StopClick();
  }
  return true;
}

void RecordPage::Tick() {
  if (!run_) return;
  // Cancel and Esc throw the recording away; a close (also one by a signal
  // to the program) keeps it.
  if (window_->cancelRequested_) {
    // A close that comes with the cancel request stops and keeps the file. Stop is sent once,
    // since stopping() is true afterwards.
    if (window_->closeAfterJob_) {
      if (!run_->stopping()) StopClick();
    } else {
      run_->Cancel();
    }
    return;
  }
  if (run_->stopping()) return;
  // A stopwatch from the moment ffmpeg began to record: its own time lags
  // behind by what its encoder holds back.
  const QString time = capturing() ? FormatDuration((run_->elapsedMs() - captureStartMs_) / 1000)
                                   : QStringLiteral("starting...");
  window_->SetStatusDirectly(QStringLiteral("Recording the screen: %1 (Stop saves it)").arg(time));
}

void RecordPage::Record() {
  // Checked before anything is made or removed, so a missing display leaves the files untouched.
  const QByteArray display = qgetenv("DISPLAY");
  if (display.isEmpty()) {
    ToolPages::Tell(window_, QStringLiteral("Recording the screen needs an X display, and none is "
                                            "set (DISPLAY is empty)."));
    return;
  }
  // A name proposed earlier is brought up to date: it tells when recording began.
  if (ToPath(recordDest->text()) == proposed_) ProposeDestination();
  RecordInput input;
  input.display = display.toStdString();
  input.ffmpeg = window_->FfmpegPath;
  const std::string destination = ToPath(recordDest->text());
  // The recording replaces it only once it is saved.
  if (!window_->ConfirmReplace(destination)) return;
  std::error_code error;
  const std::string folder = DirectoryOf(destination);
  // An empty folder means a bare file name, which needs no directory. A folder that neither exists
  // nor can be made ends the start with the error's text.
  if (!folder.empty() && !fs::is_directory(folder, error) &&
      !fs::create_directories(folder, error)) {
    ToolPages::Tell(window_,
                    QStringLiteral("The folder \"%1\" cannot be made: %2.")
                        .arg(FromPath(folder), QString::fromLocal8Bit(error.message().c_str())));
    return;
  }
  // The input is detected again at start, since it can have gone since the page was built. When
  // none answers, the box is cleared, so later starts record without sound until it is ticked
  // again.
  if (recordAudio->isChecked()) {
    input.sound = DetectSoundInput(Env);
    if (input.sound == SoundInput::None) {
      recordAudio->setChecked(false);
      ToolPages::Tell(window_, QStringLiteral("No sound input answers (neither PulseAudio nor "
                                              "ALSA): the screen is recorded without sound."));
    }
    recordSoundInfo->setText(QStringLiteral("Sound input: ") + SoundInputName(input.sound));
  }
  // ffmpeg writes beside the destination under a partial name; only the rename below touches the
  // destination.
  input.output = RecordPartialPathFor(destination);
  fs::remove(input.output, error);  // left by a recording the program did not live to finish
  // Captures the path by value, so it still names the partial file wherever it is called.
  const auto discard = [output = input.output] {
    std::error_code ignored;
    fs::remove(output, ignored);
  };

  // A one-step job; discard is handed to RunJob as its second callable.
  window_->RunJob(
      QStringLiteral("Screen recording"), 1,
      [&] {
        // Only failures to run or to start clean up here and rethrow; a ToolCancelled passes
        // through uncaught.
        try {
          RunRecording(ScreenRecordStep(input));
        } catch (const ToolFailedError&) {
          discard();
          throw;
        } catch (const ToolStartError&) {
          discard();
          throw;
        }
        std::error_code moveError;
        fs::rename(input.output, destination, moveError);
        // A failed rename keeps the partial file, says where it is and returns normally instead of
        // throwing.
        if (moveError) {
          ToolPages::Tell(
              window_,
              QStringLiteral("The recording cannot be saved as \"%1\": %2.\n\nIt "
                             "is kept as \"%3\".")
                  .arg(FromPath(destination), QString::fromLocal8Bit(moveError.message().c_str()),
                       FromPath(input.output)));
          return;
        }
        window_->ShowStatus(QStringLiteral("Done!"), true);
        // A proposal the user kept is refreshed, so the next recording gets a new time in its
        // name.
        if (ToPath(recordDest->text()) == proposed_) ProposeDestination();
      },
      discard);
}

void RecordPage::RunRecording(const Step& step) {
  // As the window runs any step: its status, its progress, its outputs
  // known to the cancel, its command in the tool log.
  window_->currentStep_ = QString::fromStdString(step.status);
  window_->progress_->StartStep(step.length);
  const std::string& output = step.outputs.front();
  window_->files_.BeforeWrite(output);
  const std::vector<std::string> words = step.args.Words();
  ToolLog::Entry entry;
  entry.argv = words;
  // The log shows the program in front of its arguments, as a full command line.
  entry.argv.insert(entry.argv.begin(), step.program);
  std::unique_ptr<ToolRun> run;
  try {
    run = std::make_unique<ToolRun>(step.program, words, ToolRun::Options{false, true});
  } catch (const ToolStartError& failure) {
    // A tool that never started is still logged, with the start error's code as its result.
    entry.started = false;
    entry.result = failure.code();
    window_->log_.Add(std::move(entry));
    throw;
  }
  // Reset for each run: -1 means ffmpeg has not yet shown that it records, so capturing() stays
  // false.
  captureStartMs_ = -1;
  connect(run.get(), &ToolRun::errorOutputRead, window_->progress_,
          &ProgressPanel::FeedErrorOutput);
  // The recording's first picture is taken as ffmpeg opens the screen,
  // which it reports as its input (its progress, at the latest).
  connect(run.get(), &ToolRun::errorOutputRead, this, [this, &run] {
    // Searches the whole output kept so far, not only the new chunk, so a marker split over two
    // chunks is still found; only the first sighting counts.
    if (captureStartMs_ >= 0) return;
    const std::string& said = run->errorOutput();
    if (said.find("Input #0") != std::string::npos || said.find("time=") != std::string::npos)
      captureStartMs_ = run->elapsedMs();
  });
  // `run_` points at the live tool only while Exec runs below; Tick, StopClick and HandleClose see
  // null at any other time.
  run_ = run.get();
  btRecordStop->setEnabled(true);
  // One Tick before the timer's first timeout puts "starting..." in the status at once.
  Tick();
  ticker_.start();
  run->Exec();
  ticker_.stop();
  run_ = nullptr;
  btRecordStop->setEnabled(false);

  entry.result = run->result();
  entry.cancelled = run->cancelled();
  entry.seconds = static_cast<double>(run->elapsedMs()) / 1000.0;
  entry.errorOutput = run->errorOutput();
  window_->log_.Add(std::move(entry));

  // A cancel is reported as ToolCancelled before the exit status is judged.
  if (run->cancelled()) throw ToolCancelled(step.program);
  // After Stop, ffmpeg's status 255 means it ended on request, not that it failed; any other
  // status is checked as usual.
  if (!(run->stopping() && run->result() == kEndedOnRequest))
    CheckRunResult(step.program, run->result(), run->errorOutput());
  std::error_code missing;
  // An empty or missing output counts as a failure even with a good status; file_size reports an
  // error for a missing file, hence both checks.
  if (fs::file_size(output, missing) == 0 || missing)
    throw ToolFailedError(step.program, run->result(),
                          "No recording was written.\n" + ErrorLines(run->errorOutput()));
}

}  // namespace zun
