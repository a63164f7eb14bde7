/*
 * Builds the noise-removal page's controls into the window's own members and handles them.
 * Choosing a source, whether from the open dialog, a drop or a typed path, fills in the
 * destination and the file-type radio buttons. The start button checks both fields and hands over
 * to the window. Remove() then checks for overwrites and runs the job, with a check on the noise
 * sample and a final check on the result. The window's Tmp* members keep the last run's work-file
 * paths between runs, so the next run or DeleteWorkFiles can find and remove them.
 */
#include "ui/noise_page.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "ops/file_names.h"
#include "ops/media_length.h"
#include "ops/noise_removal.h"
#include "ui/dialogs.h"
#include "ui/drop_target.h"
#include "ui/main_window.h"
#include "ui/path_field.h"
#include "ui/paths.h"
#include "ui/texts.h"
#include "ui/widgets.h"

namespace zun {

// The controls go into the window's members, reached through friendship, so the window's handlers
// and code elsewhere find them under the designer names. This page object is owned by the window
// as its QObject parent.
NoisePage::NoisePage(TfrmZunVDT* window, QWidget* page) : QObject(window), window_(window) {
  TfrmZunVDT& w = *window;
  QWidget* p = page;

  w.Label1 = PlaceLabel(
      p, "Label1", QStringLiteral("This tool removes noise from audio/video using ffmpeg and sox."),
      24, 21, 406, 16, Look::Sans13Bold);
  w.Label13 = PlaceLabel(
      p, "Label13", QStringLiteral("Don't have an expensive microphone? Use this tool instead!"),
      24, 48, 342, 16, Look::Sans13);
  w.Button12 = PlaceButton(p, "Button12", texts::kHelpEnglish, 536, 16, 160, 25);
  w.Button13 = PlaceButton(p, "Button13", texts::kHelpPortuguese, 536, 56, 160, 25);
  DescribeHelpButtons(w.Button12, w.Button13, QStringLiteral("noise removal"));
  w.videoSrc = PlaceLabelledEdit(
      p, "videoSrc", QStringLiteral("Source file (any audio or video supported by ffmpeg)"), 24,
      112, 552, 23);
  w.Button1 = PlaceButton(p, "Button1", QStringLiteral("Open file..."), 592, 112, 104, 25);
  w.videoDest = PlaceLabelledEdit(
      p, "videoDest", QStringLiteral("Destination file (change extension for conversion)"), 24, 160,
      552, 23);
  w.Button2 = PlaceButton(p, "Button2", QStringLiteral("Save as..."), 592, 160, 104, 25);
  w.chkDeletaTemporarios = PlaceCheckBox(
      p, "chkDeletaTemporarios",
      QStringLiteral("Delete temporary files once finished (recommended)"), 24, 192, 298, 19, true);
  w.Label30 =
      PlaceLabel(p, "Label30", QStringLiteral("File type:"), 528, 208, 54, 16, Look::Sans13);
  w.noiseEhVideo = new QRadioButton(QStringLiteral("Video"), p);
  w.noiseEhVideo->setObjectName(QStringLiteral("noiseEhVideo"));
  w.noiseEhVideo->setGeometry(600, 197, 50, 19);
  w.noiseEhVideo->setChecked(true);
  w.noiseEhAudio = new QRadioButton(QStringLiteral("Audio"), p);
  w.noiseEhAudio->setObjectName(QStringLiteral("noiseEhAudio"));
  w.noiseEhAudio->setGeometry(600, 220, 52, 19);
  // Both radio buttons get the same treatment: a width fitted to their text and an accessible name
  // and description.
  for (QRadioButton* type : {w.noiseEhVideo, w.noiseEhAudio}) {
    FitWidthToText(type);
    SetAccessible(type, type->text(), QStringLiteral("File type of the source"));
  }
  w.Label3 = PlaceLabel(
      p, "Label3",
      QStringLiteral("Select the interval where there are only noise for profile generation:"), 24,
      224, 352, 15);
  w.tempoStartRuido = PlaceLabelledEdit(p, "tempoStartRuido", QStringLiteral("Noise start time:"),
                                        24, 272, 160, 23, QStringLiteral("00:00:00"));
  w.tempoEndRuido = PlaceLabelledEdit(p, "tempoEndRuido", QStringLiteral("Noise end time:"), 200,
                                      272, 160, 23, QStringLiteral("00:00:01"));
  w.valorReducao = PlaceLabelledEdit(p, "valorReducao", QStringLiteral("Removal value:"), 376, 272,
                                     144, 23, QStringLiteral("0.21"));
  w.Button3 = PlaceButton(p, "Button3", QStringLiteral("Remove noise!"), 536, 264, 160, 40, true);
  w.Label29 =
      PlaceLabel(p, "Label29",
                 QStringLiteral("NOTICE: VIDEO QUALITY HERE IS NOT OK YET ON WINDOWS. YOU MAY "
                                "USE IT WITH AUDIO FILES! WAV..."),
                 24, 304, 592, 15, Look::BoldRed);
  w.Label15 =
      PlaceLabel(p, "Label15",
                 QStringLiteral("DEV. VERSION WARNING: WORK IN PROGRESS - NO SUPPORT FOR MP3 "
                                "AUDIO FOR NOW, USE WAV OR VIDEO"),
                 24, 328, 624, 15, Look::BoldRed);
  w.Label16 =
      PlaceLabel(p, "Label16",
                 QStringLiteral("THE CONVERTED VIDEO WILL HAVE A GOOD AUDIO, BUT NOT A GOOD "
                                "IMAGE YET ON WINDOWS."),
                 24, 352, 551, 15, Look::BoldRed);
  w.Label17 = PlaceLabel(p, "Label17",
                         QStringLiteral("THIS WILL BE FIXED AS SOON AS POSSIBLE IN NEXT UPDATES!"),
                         24, 376, 350, 15, Look::BoldRed);

  // A file dropped on the source goes through ChooseSource, the same path as the open dialog,
  // while a drop on the destination only sets that field.
  AcceptFileDrops(w.videoSrc, [this](const std::string& file) { ChooseSource(file); });
  AcceptFileDrops(w.videoDest,
                  [field = w.videoDest](const std::string& file) { SetPathField(field, file); });
  BuildTools();
  // Typing a path and leaving the field also sets the file type, but only when the text differs
  // from the last committed source.
  connect(w.videoSrc, &QLineEdit::editingFinished, this, [this] { SourceCommitted(); });
}

NoisePage::~NoisePage() = default;

void NoisePage::OpenClick() {
  QStringList files;
  // Only the first selected file is used; a cancelled dialog leaves everything as it was.
  if (ExecFileDialog(window_->janOpen(), &files)) ChooseSource(ToPath(files.first()));
}

void NoisePage::ChooseSource(const std::string& path) {
  TfrmZunVDT* w = window_;
  SetPathField(w->videoSrc, path);
  // The destination is always derived afresh from the source, so choosing a new source overwrites
  // any destination typed before.
  const std::string destination = NoiseDestinationFor(PathOf(w->videoSrc));
  SetPathField(w->videoDest, destination);
  // The save dialog is preselected with that destination and its extension as the default suffix,
  // so "Save as..." starts from it.
  w->janSave()->selectFile(w->videoDest->text());
  w->janSave()->setDefaultSuffix(FromPath(ExtensionOf(destination)));
  // Clearing the remembered source makes SourceCommitted run even when the same path is chosen
  // again, so re-choosing a file resets the file type.
  committedSource_.clear();
  SourceCommitted();
}

void NoisePage::SourceCommitted() {
  TfrmZunVDT* w = window_;
  // Only a new source sets the file type; a choice made since stays.
  if (w->videoSrc->text().isEmpty() || w->videoSrc->text() == committedSource_) return;
  committedSource_ = w->videoSrc->text();
  const bool audio = w->IsAudioFile();
  w->noiseEhAudio->setChecked(audio);
  w->noiseEhVideo->setChecked(!audio);
  SourceChanged();
}

void NoisePage::SaveAsClick() { window_->ChooseDestination(window_->videoDest); }

void NoisePage::StartClick() {
  // With either path empty the click does nothing, with no message.
  if (window_->videoSrc->text().isEmpty()) return;
  if (window_->videoDest->text().isEmpty()) return;
  window_->RemoveNoise();
}

void NoisePage::Remove() {
  TfrmZunVDT* w = window_;
  // The file type is read once here; it decides the step count (3 for audio, 6 for video) and the
  // plan built inside the job.
  const bool audio = w->noiseEhAudio->isChecked();
  w->EnsureWorkDir();
  const std::string source = PathOf(w->videoSrc);
  const std::string destination = PathOf(w->videoDest);
  // The job deletes the previous run's work files and writes its own.
  const NoiseWorkFiles next = NoiseWorkPaths(w->TempDir, ExtensionOf(source));
  std::vector<std::string> touched = next.All();
  for (const std::string& old :
       {w->TmpVideo, w->TmpSound, w->TmpSoundClean, w->TmpNoise, w->TmpNoiseProfile})
    if (!old.empty()) touched.push_back(old);
  // The touched list puts the destination first, then the new work files, then the previous run's
  // non-empty work files, which DeleteTempFiles will remove. If the source is among them, for
  // example when the destination equals the source or the source is an old work file, the job is
  // refused.
  touched.insert(touched.begin(), destination);
  if (w->RefuseOverwrite({source}, touched)) return;
  if (!w->ConfirmReplace(destination)) return;
  w->RunJob(
      QStringLiteral("Noise removal"), audio ? 3 : 6,
      [w, audio, source, destination] {
        // The old work files must be deleted before the Tmp* members are overwritten, since
        // afterwards their paths are lost and the files would stay on disk.
        w->DeleteTempFiles();
        w->SourceFile = source;
        w->DestFile = destination;
        w->SourceExt = ExtensionOf(w->SourceFile);
        const NoiseWorkFiles work = NoiseWorkPaths(w->TempDir, w->SourceExt);
        w->TmpVideo = work.video;
        w->TmpSound = work.sound;
        w->TmpSoundClean = work.soundClean;
        w->TmpNoise = work.noise;
        w->TmpNoiseProfile = work.noiseProfile;
        // Recording the new paths here lets the job's ending know which files are work files
        // rather than the user's.
        w->jobWorkFiles_ = work.All();
        w->ReadCommonOptions();
        w->BuildEncoderArgs();
        // The source's length is measured once, before any step runs. It feeds both the
        // empty-sample message and the final VerifyResult; when it is unknown, both go without it.
        const std::optional<double> sourceSeconds = w->MediaSeconds(w->SourceFile);
        w->RunSteps(
            [w, audio, work] {
              NoiseRemovalInput input;
              input.audio = audio;
              input.source = w->SourceFile;
              input.destination = w->DestFile;
              input.startTime = w->tempoStartRuido->text().toStdString();
              input.endTime = w->tempoEndRuido->text().toStdString();
              input.amount = w->valorReducao->text().toStdString();
              input.encoderOptions = w->EncoderOptions;
              input.work = work;
              input.ffmpeg = w->FfmpegPath;
              input.sox = w->SoxPath;
              return NoiseRemovalSteps(input);
            },
            [w, work, sourceSeconds](const Step& step) {
              // Only the step whose single output is the noise sample is checked; every other step
              // passes through.
              if (step.outputs != std::vector<std::string>{work.noise}) return;
              // A profile made from nothing would let the job "finish" with
              // nothing removed.
              const auto sample = WavSeconds(work.noise);
              if (sample && *sample > 0) return;
              std::error_code error;
              const auto size = std::filesystem::file_size(work.noise, error);
              // A positive length from the WAV header passes. So does an unreadable header on a
              // non-empty file. Anything else throws: for example, a start of 00:00:10 on a
              // 5-second file gives a sample of zero length.
              if (!sample && !error && size > 0) return;
              QString text = QStringLiteral(
                  "the noise sample is empty: the stretch from %1 for %2 holds no sound");
              text = text.arg(w->tempoStartRuido->text(), w->tempoEndRuido->text());
              if (sourceSeconds)
                text += QStringLiteral(" (the file lasts %1)")
                            .arg(QString::fromStdString(FormatSeconds(*sourceSeconds)));
              text += QStringLiteral(". Choose a start time and length inside the file.");
              throw ResultError(text.toStdString());
            });
        // Throws unless the destination exists, is not empty and lasts about as long as the
        // source, when that length is known.
        w->VerifyResult(w->DestFile, sourceSeconds, QStringLiteral("the source lasts"));
        w->ShowStatus(QStringLiteral("Done!"), true);
        // On success the work files are removed only when the checkbox asks; otherwise they stay
        // until the next run deletes them.
        if (w->chkDeletaTemporarios->isChecked()) w->DeleteTempFiles();
      },
      [w] {
        // A cancelled run takes its work files along; a failed one leaves
        // them only when the user keeps work files.
        if (w->cancelRequested_ || w->chkDeletaTemporarios->isChecked()) w->DeleteTempFiles();
      });
}

// Each non-empty remembered work file is removed, and a missing file or a failed removal is
// ignored. The Tmp* members keep their paths, so a later call just finds nothing to remove.
void NoisePage::DeleteWorkFiles() {
  TfrmZunVDT* w = window_;
  for (const std::string& path :
       {w->TmpVideo, w->TmpSound, w->TmpSoundClean, w->TmpNoise, w->TmpNoiseProfile}) {
    if (path.empty()) continue;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
}

}  // namespace zun
