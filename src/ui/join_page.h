#pragma once

#include <QObject>
#include <map>
#include <string>
#include <vector>

#include "ops/media_probe.h"
#include "ui/probe_queue.h"

class QWidget;

namespace zun {

class TfrmZunVDT;
struct JoinInput;

// "Join videos": the listed videos one after the other in one file,
// watermarked in the same go when asked. The page's controls keep their
// designer names on the window.
class JoinPage : public QObject {
  Q_OBJECT

 public:
  JoinPage(TfrmZunVDT* window, QWidget* page);
  ~JoinPage() override;

  void AddClick();
  void JoinClick();
  void ClearClick();
  void ImageClick();
  // Asks where to save the join, then runs it.
  void Join();
  // Appends to the list and checks what was added.
  void AddVideos(const std::vector<std::string>& paths);
  std::vector<std::string> Paths() const;

 private:
  // Checks the listed videos; false when the user chose not to join them.
  bool ConfirmInputs();
  // Checks the listed videos from `firstRow` on, showing what each holds in
  // the list; `found` gets each item's findings by its number.
  ProbeQueue::Outcome CheckItems(int firstRow, std::map<quint64, MediaInfo>* found);
  // Says so, with how many fit, when the join's command line would be too
  // long for the system; false: run nothing.
  bool FitsCommandLine(const JoinInput& input);

  struct Check;
  TfrmZunVDT* window_;
  Check* check_ = nullptr;  // while the listed videos are checked
};

}  // namespace zun
