#pragma once

#include <QObject>
#include <string>

class QWidget;

namespace zun {

class TfrmZunVDT;

// "Watermark": a PNG laid over the whole picture of a video. The page's
// controls keep their designer names on the window.
class WatermarkPage : public QObject {
  Q_OBJECT

 public:
  WatermarkPage(TfrmZunVDT* window, QWidget* page);

  void OpenClick();
  void SaveAsClick();
  void ImageClick();
  void StartClick();
  // What "Open file..." does once a file is chosen, also for a dropped file.
  void ChooseSource(const std::string& path);
  // Runs the job on what the fields say; the join runs it as its last step.
  void MakeVideo();

 private:
  TfrmZunVDT* window_;
};

}  // namespace zun
