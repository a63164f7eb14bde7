#pragma once

#include <QUrl>
#include <functional>

namespace zun {

// The project web site: plain HTTP, as the help pages have always been served.
inline constexpr const char* kProjectSite = "http://zunvideotools.org";

// Opens an address in the desktop's browser, or a folder in its file manager,
// without waiting; a failure is not reported (there is nobody to tell).
void OpenOnDesktop(const QUrl& url);

// Tests see what would be opened instead of starting a browser.
void SetDesktopOpener(std::function<void(const QUrl&)> opener);

}  // namespace zun
