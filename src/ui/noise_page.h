#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "ops/noise_finder.h"

class QTimer;
class QWidget;

namespace zun {

class NoisePlayer;
class TfrmZunVDT;
class WaveformLoader;

// "Noise Removal": steady background noise taken out of the sound of an
// audio or video file, with a noise-only stretch of the file as the sample,
// chosen by eye and ear on the waveform. The page's controls keep their
// designer names on the window.
class NoisePage : public QObject {
  Q_OBJECT

 public:
  NoisePage(TfrmZunVDT* window, QWidget* page);
  ~NoisePage() override;

  void OpenClick();
  void SaveAsClick();
  void StartClick();
  // What "Open file..." does once a file is chosen, also for a dropped file.
  void ChooseSource(const std::string& path);
  // Runs the job on what the fields say.
  void Remove();
  // Deletes the work files of the last run.
  void DeleteWorkFiles();

  void FindNoiseClick();
  void PlayClick();
  void PreviewClick();

 private:
  void BuildTools();
  // A source typed or pasted in: its file type follows it.
  void SourceCommitted();
  // The waveform follows the source.
  void SourceChanged();
  void UpdateToolButtons();
  void WriteFields(const TimeStretch& stretch);
  // The typed selection inside the sound; says so on the waveform when there is none.
  std::optional<TimeStretch> Selection();

  TfrmZunVDT* window_;
  QString committedSource_;  // the source the file type was last set for
  WaveformLoader* waveformLoader_ = nullptr;
  NoisePlayer* noisePlayer_ = nullptr;
  QTimer* playheadTimer_ = nullptr;
  std::string waveSource_;  // the file the waveform shows, or will read once shown
  std::int64_t waveStamp_ = -1;
  bool wavePending_ = false;
  bool writingFields_ = false;
};

}  // namespace zun
