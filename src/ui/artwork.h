#pragma once

#include <QIcon>
#include <QImage>

namespace zun {

// The artwork is drawn at run time so the program ships no image files.

// The 984 x 90 window banner, opaque (no alpha channel), 24 bits per pixel.
QImage DrawBanner();

// The 256 x 256 application badge on a transparent background.
QImage DrawAppIcon();

// The badge at the usual icon sizes, each drawn from the full-size image.
QIcon AppIcon();

}  // namespace zun
