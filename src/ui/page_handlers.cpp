// The designer's handlers of the three jobs' pages: each hands the work to
// its page's class.
#include <QStringList>

#include "ui/join_page.h"
#include "ui/main_window.h"
#include "ui/noise_page.h"
#include "ui/path_field.h"
#include "ui/paths.h"
#include "ui/watermark_page.h"

namespace zun {

// The watermark page's buttons; each handler only forwards to the page object, where the work is
// done.
void TfrmZunVDT::Button7Click() { watermarkPage->OpenClick(); }
void TfrmZunVDT::Button8Click() { watermarkPage->SaveAsClick(); }
void TfrmZunVDT::Button9Click() { watermarkPage->ImageClick(); }
void TfrmZunVDT::btWatermarkaClick() { watermarkPage->StartClick(); }
void TfrmZunVDT::MakeWatermarkedVideo() { watermarkPage->MakeVideo(); }

// The join page's buttons, forwarded the same way.
void TfrmZunVDT::Button21Click() { joinPage->AddClick(); }
void TfrmZunVDT::Button22Click() { joinPage->JoinClick(); }
void TfrmZunVDT::Button23Click() { joinPage->ClearClick(); }
void TfrmZunVDT::Button10Click() { joinPage->ImageClick(); }
void TfrmZunVDT::JoinVideos() { joinPage->Join(); }

// Turns each text path into file-name bytes with ToPath, keeping their order, so the join page
// gets bytes just as it does from a drop.
void TfrmZunVDT::AddJoinVideos(const QStringList& paths) {
  std::vector<std::string> bytes;
  for (const QString& path : paths) bytes.push_back(ToPath(path));
  joinPage->AddVideos(bytes);
}

void TfrmZunVDT::AddJoinVideos(const std::vector<std::string>& paths) {
  joinPage->AddVideos(paths);
}

// The noise removal page's buttons and steps.
void TfrmZunVDT::Button1Click() { noisePage->OpenClick(); }
void TfrmZunVDT::Button2Click() { noisePage->SaveAsClick(); }
void TfrmZunVDT::Button3Click() { noisePage->StartClick(); }
void TfrmZunVDT::RemoveNoise() { noisePage->Remove(); }
void TfrmZunVDT::DeleteTempFiles() { noisePage->DeleteWorkFiles(); }
// Reads the source field through PathOf, so exact bytes kept from a drop or the command line
// count, not only the visible text.
bool TfrmZunVDT::IsAudioFile() const { return zun::IsAudioFile(PathOf(videoSrc)); }

}  // namespace zun
