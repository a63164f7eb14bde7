#pragma once

#include <QObject>
#include <string>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zun {

class TfrmZunVDT;

// "Extract frames": the pictures of a video, every frame or one every few
// seconds, numbered in time order in a folder. Pictures that were there stay
// until the user agrees to replace them and the new ones are all written.
class FramesPage : public QObject {
  Q_OBJECT

 public:
  FramesPage(TfrmZunVDT* window, QWidget* page);

  void OpenClick();
  void ChooseFolderClick();
  void ExtractClick();
  // What "Open file..." does once a file is chosen, also for a dropped file.
  void ChooseSource(const std::string& path);

  QLabel *framesTitle, *framesIntro, *framesNaming;
  QLineEdit* framesSrc;
  QPushButton* btFramesOpen;
  QLineEdit* framesDestDir;
  QPushButton* btFramesDestDir;
  QDoubleSpinBox* framesEvery;
  QComboBox* framesFormat;
  QPushButton* btExtractFrames;

 private:
  void Extract();
  QFileDialog* FolderDialog();

  TfrmZunVDT* window_;
  QFileDialog* folderDialog_ = nullptr;
};

}  // namespace zun
