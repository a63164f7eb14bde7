/*
 * Opens addresses through a replaceable opener held in a function-local static; when none is set,
 * the desktop services open the address instead.
 */
#include "ui/desktop.h"

#include <QDesktopServices>

namespace zun {

namespace {

std::function<void(const QUrl&)>& Opener() {
  static std::function<void(const QUrl&)> opener;
  return opener;
}

}  // namespace

void OpenOnDesktop(const QUrl& url) {
  if (Opener()) {
    Opener()(url);
    return;
  }
  QDesktopServices::openUrl(url);
}

void SetDesktopOpener(std::function<void(const QUrl&)> opener) { Opener() = std::move(opener); }

}  // namespace zun
