#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>

#include "ops/file_names.h"
#include "ops/media_length.h"
#include "ops/noise_removal.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/path_field.h"
#include "ui/paths.h"

namespace zun {

void TfrmZunVDT::Button1Click() {
  QStringList files;
  if (ExecFileDialog(janOpen(), &files)) ChooseNoiseSource(ToPath(files.first()));
}

void TfrmZunVDT::ChooseNoiseSource(const std::string& path) {
  SetPathField(videoSrc, path);
  const std::string destination = NoiseDestinationFor(PathOf(videoSrc));
  SetPathField(videoDest, destination);
  janSave()->selectFile(videoDest->text());
  janSave()->setDefaultSuffix(FromPath(ExtensionOf(destination)));
  committedSource_.clear();
  NoiseSourceCommitted();
}

void TfrmZunVDT::NoiseSourceCommitted() {
  // Only a new source sets the file type; a choice made since stays.
  if (videoSrc->text().isEmpty() || videoSrc->text() == committedSource_) return;
  committedSource_ = videoSrc->text();
  const bool audio = IsAudioFile();
  noiseEhAudio->setChecked(audio);
  noiseEhVideo->setChecked(!audio);
  NoiseSourceChanged();
}

void TfrmZunVDT::Button2Click() {
  QStringList files;
  if (!ExecFileDialog(janSave(), &files)) return;
  videoDest->setText(files.first());
  RememberConfirmed(ToPath(files.first()));
}

bool TfrmZunVDT::IsAudioFile() const { return zun::IsAudioFile(PathOf(videoSrc)); }

void TfrmZunVDT::Button3Click() {
  if (videoSrc->text().isEmpty()) return;
  if (videoDest->text().isEmpty()) return;
  RemoveNoise();
}

void TfrmZunVDT::RemoveNoise() {
  const bool audio = noiseEhAudio->isChecked();
  EnsureWorkDir();
  const std::string source = PathOf(videoSrc);
  const std::string destination = PathOf(videoDest);
  // The job deletes the previous run's work files and writes its own.
  const NoiseWorkFiles next = NoiseWorkPaths(TempDir, ExtensionOf(source));
  std::vector<std::string> touched = next.All();
  for (const std::string& old : {TmpVideo, TmpSound, TmpSoundClean, TmpNoise, TmpNoiseProfile})
    if (!old.empty()) touched.push_back(old);
  touched.insert(touched.begin(), destination);
  if (RefuseOverwrite({source}, touched)) return;
  if (!ConfirmReplace(destination)) return;
  RunJob(
      QStringLiteral("Noise removal"), audio ? 3 : 6,
      [this, audio, source, destination] {
        DeleteTempFiles();
        SourceFile = source;
        DestFile = destination;
        SourceExt = ExtensionOf(SourceFile);
        const NoiseWorkFiles work = NoiseWorkPaths(TempDir, SourceExt);
        TmpVideo = work.video;
        TmpSound = work.sound;
        TmpSoundClean = work.soundClean;
        TmpNoise = work.noise;
        TmpNoiseProfile = work.noiseProfile;
        jobWorkFiles_ = work.All();
        ReadCommonOptions();
        BuildEncoderArgs();
        const std::optional<double> sourceSeconds = MediaSeconds(SourceFile);
        RunSteps(
            [this, audio, work] {
              NoiseRemovalInput input;
              input.audio = audio;
              input.source = SourceFile;
              input.destination = DestFile;
              input.startTime = tempoStartRuido->text().toStdString();
              input.endTime = tempoEndRuido->text().toStdString();
              input.amount = valorReducao->text().toStdString();
              input.encoderOptions = EncoderOptions;
              input.work = work;
              input.ffmpeg = FfmpegPath;
              input.sox = SoxPath;
              return NoiseRemovalSteps(input);
            },
            [this, work, sourceSeconds](const Step& step) {
              if (step.outputs != std::vector<std::string>{work.noise}) return;
              // A profile made from nothing would let the job "finish" with
              // nothing removed.
              const auto sample = WavSeconds(work.noise);
              if (sample && *sample > 0) return;
              std::error_code error;
              const auto size = std::filesystem::file_size(work.noise, error);
              if (!sample && !error && size > 0) return;
              QString text = QStringLiteral(
                  "the noise sample is empty: the stretch from %1 for %2 holds no sound");
              text = text.arg(tempoStartRuido->text(), tempoEndRuido->text());
              if (sourceSeconds)
                text += QStringLiteral(" (the file lasts %1)")
                            .arg(QString::fromStdString(FormatSeconds(*sourceSeconds)));
              text += QStringLiteral(". Choose a start time and length inside the file.");
              throw ResultError(text.toStdString());
            });
        VerifyResult(DestFile, sourceSeconds, QStringLiteral("the source lasts"));
        ShowStatus(QStringLiteral("Done!"), true);
        if (chkDeletaTemporarios->isChecked()) DeleteTempFiles();
      },
      [this] {
        // A cancelled run takes its work files along; a failed one leaves
        // them only when the user keeps work files.
        if (cancelRequested_ || chkDeletaTemporarios->isChecked()) DeleteTempFiles();
      });
}

void TfrmZunVDT::DeleteTempFiles() {
  for (const std::string& path : {TmpVideo, TmpSound, TmpSoundClean, TmpNoise, TmpNoiseProfile}) {
    if (path.empty()) continue;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
}

}  // namespace zun
