#pragma once

class QWidget;

namespace zun {

// The first picture anything reads makes Qt load every image format plugin
// (and the libraries they need) to ask each whether it reads that picture;
// the style's group-box frame, a PNG that Qt reads by itself, does so during
// the first frame. The window needs no plugin for that frame, so the search
// paths stay empty until `window` has painted its first frame (or a dialog
// is about to show, or the window goes unshown), then come back as they
// were. That saves start-up time and the memory of the plugins' libraries.
void HoldPluginsUntilFirstFrame(QWidget* window);
void ReleasePluginHold();

}  // namespace zun
