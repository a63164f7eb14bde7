#pragma once

#include <QObject>
#include <string>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zun {

class TfrmZunVDT;

// "Reduce size": a video made to fit a size in MB, by two passes of libx264
// at the rate the target leaves after the sound.
class ReducePage : public QObject {
  Q_OBJECT

 public:
  ReducePage(TfrmZunVDT* window, QWidget* page);

  void OpenClick();
  void SaveAsClick();
  void ReduceClick();
  // What "Open file..." does once a file is chosen, also for a dropped file.
  void ChooseSource(const std::string& path);

  QLabel *reduceTitle, *reduceIntro, *reduceSourceInfo, *reduceNote;
  QLineEdit* reduceSrc;
  QPushButton* btReduceOpen;
  QLineEdit* reduceDest;
  QPushButton* btReduceSaveAs;
  QDoubleSpinBox* reduceTargetMB;
  QPushButton* btReduce;

 private:
  void Reduce();

  TfrmZunVDT* window_;
};

}  // namespace zun
