/*
 * Opens pages of the project site by appending fixed paths to its address. Also shows the
 * experimental notice, and opens the temporary folder in the file manager.
 */
#include <QDesktopServices>
#include <QUrl>

#include "ui/desktop.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/path_field.h"
#include "ui/paths.h"
#include "ui/texts.h"

namespace zun {

void TfrmZunVDT::OpenAddress(const char* path) {
  // The path is appended as it is, so it must start with a slash; "/r/qdw/joinvideos.php" gives
  // the site address followed by that path, with nothing escaped or checked.
  OpenOnDesktop(QUrl(QString::fromLatin1(kProjectSite) + QString::fromLatin1(path)));
}

void TfrmZunVDT::Button14Click() { OpenAddress("/r/qdw/watermark.php"); }
void TfrmZunVDT::Button15Click() { OpenAddress("/r/qdw/marcadagua.php"); }
void TfrmZunVDT::Button26Click() { OpenAddress("/r/qdw/joinvideos.php"); }
void TfrmZunVDT::Button25Click() { OpenAddress("/r/qdw/juntarvideos.php"); }
void TfrmZunVDT::Button12Click() { OpenAddress("/r/qdw/removenoise.php"); }
void TfrmZunVDT::Button13Click() { OpenAddress("/r/qdw/removerruido.php"); }
void TfrmZunVDT::Button24Click() { OpenAddress("/r/qdw/checknewversion.php?v=1"); }

void TfrmZunVDT::ativarExperimentalClick() {
  ShowMessage(this, QMessageBox::Information, texts::kExperimentalCaption,
              texts::kExperimentalText, QMessageBox::Ok, QMessageBox::Ok);
}

void TfrmZunVDT::MenuItem1Click() {
  // Handed over exactly as formed, double slash and all.
  OpenOnDesktop(UrlFromPath(TempDir));
}

}  // namespace zun
