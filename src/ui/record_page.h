#pragma once

#include <QObject>
#include <QTimer>
#include <string>

class QCheckBox;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zun {

class ToolRun;
struct Step;
class TfrmZunVDT;

// "Record screen": the whole X screen, and the default sound input when asked
// for, into a video, until Stop. The file goes to its destination only once
// ffmpeg has finished it; Cancel throws the recording away.
class RecordPage : public QObject {
  Q_OBJECT

 public:
  RecordPage(TfrmZunVDT* window, QWidget* page);

  void SaveAsClick();
  void StartClick();
  void StopClick();
  bool recording() const { return run_ != nullptr; }
  // ffmpeg has opened the screen and is recording: the stopwatch runs.
  bool capturing() const { return run_ && captureStartMs_ >= 0; }

  // While recording, a close request asks, then stops (keeping the recording)
  // and closes once the file is whole. False when nothing is being recorded.
  bool HandleClose(QCloseEvent* event);

  QLabel *recordTitle, *recordIntro, *recordSoundInfo;
  QLineEdit* recordDest;
  QPushButton* btRecordSaveAs;
  QCheckBox* recordAudio;
  QPushButton* btRecordStart;
  QPushButton* btRecordStop;

 private:
  void Record();
  // Runs the recording until it ends; throws as a failed, unstartable or
  // cancelled step does.
  void RunRecording(const Step& step);
  void ProposeDestination();
  void ShowSoundInput();
  void Tick();

  TfrmZunVDT* window_;
  ToolRun* run_ = nullptr;
  QTimer ticker_;
  std::string proposed_;        // the name last proposed, while the user keeps it
  qint64 captureStartMs_ = -1;  // into the run, when ffmpeg began to record
};

}  // namespace zun
