#include <QTabWidget>

#include "ops/noise_removal.h"
#include "ui/main_window.h"
#include "ui/noise_page.h"
#include "ui/paths.h"
#include "ui/watermark_page.h"

namespace zun {

// Files handed over at start ("Open with", or named on the command line) are
// taken as a drop on the page would take them. The watermark page cannot use
// a sound file, so one that lands there (it is the page shown at start) goes
// to noise removal instead; pages without a source field do the same.
void TfrmZunVDT::OpenFiles(const QStringList& paths) {
  if (paths.isEmpty()) return;
  QWidget* page = paths.size() > 1 ? abaJoin : abas->currentWidget();
  if (page != abaJoin && page != abaNoiseRemoval)
    page = zun::IsAudioFile(ToPath(paths.first())) ? abaNoiseRemoval : abaWatermark;
  abas->setCurrentWidget(page);
  Guarded([&] {
    if (page == abaJoin)
      AddJoinVideos(paths);
    else if (page == abaNoiseRemoval)
      noisePage->ChooseSource(ToPath(paths.first()));
    else
      watermarkPage->ChooseSource(ToPath(paths.first()));
  });
}

}  // namespace zun
