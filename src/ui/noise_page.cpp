#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>

#include "ops/file_names.h"
#include "ops/noise_removal.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/paths.h"

namespace zun {

void TfrmZunVDT::Button1Click() {
  QStringList files;
  if (ExecFileDialog(janOpen(), &files)) ChooseNoiseSource(files.first());
}

void TfrmZunVDT::ChooseNoiseSource(const QString& path) {
  videoSrc->setText(path);
  const std::string destination = NoiseDestinationFor(ToPath(videoSrc->text()));
  videoDest->setText(FromPath(destination));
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
}

void TfrmZunVDT::Button2Click() {
  QStringList files;
  if (ExecFileDialog(janSave(), &files)) videoDest->setText(files.first());
}

bool TfrmZunVDT::IsAudioFile() const { return zun::IsAudioFile(ToPath(videoSrc->text())); }

void TfrmZunVDT::Button3Click() {
  if (videoSrc->text().isEmpty()) return;
  if (videoDest->text().isEmpty()) return;
  RemoveNoise();
}

void TfrmZunVDT::RemoveNoise() {
  const bool audio = noiseEhAudio->isChecked();
  if (RefuseOverwrite({ToPath(videoSrc->text())}, ToPath(videoDest->text()))) return;
  RunJob(
      QStringLiteral("Noise removal"), audio ? 3 : 6,
      [this, audio] {
        DeleteTempFiles();
        SourceFile = ToPath(videoSrc->text());
        DestFile = ToPath(videoDest->text());
        SourceExt = ExtensionOf(SourceFile);
        const NoiseWorkFiles work = NoiseWorkPaths(TempDir, SourceExt);
        TmpVideo = work.video;
        TmpSound = work.sound;
        TmpSoundClean = work.soundClean;
        TmpNoise = work.noise;
        TmpNoiseProfile = work.noiseProfile;
        ReadCommonOptions();
        BuildEncoderArgs();
        RunSteps([this, audio, work] {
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
        });
        ShowStatus(QStringLiteral("Done!"), true);
        if (chkDeletaTemporarios->isChecked()) DeleteTempFiles();
      },
      [this] { DeleteTempFiles(); });
}

void TfrmZunVDT::DeleteTempFiles() {
  for (const std::string& path : {TmpVideo, TmpSound, TmpSoundClean, TmpNoise, TmpNoiseProfile}) {
    if (path.empty()) continue;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
}

}  // namespace zun
