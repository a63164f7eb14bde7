#pragma once

#include <QIcon>
#include <QImage>
#include <QPainterPath>

namespace zun {

// The artwork is drawn by this code: at build time into the program's
// resources, and by the tests.

inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};
// Up to this size icons are what a window shows; the program carries them
// ready to use, the larger ones compressed.
inline constexpr int kLargestWindowIconSize = 48;

// The 984 x 90 window banner, opaque (no alpha channel), 24 bits per pixel.
QImage DrawBanner();

// The 256 x 256 application badge on a transparent background.
QImage DrawAppIcon();
// The badge's paw, centred on `centre`, for a glass disc of radius `radius`;
// also what the scalable icon describes.
QPainterPath PawPath(QPointF centre, qreal radius);

// The badge at the usual icon sizes, each drawn from the full-size image.
QIcon AppIcon();

// The same artwork as the build drew it into the program's resources.
QImage BuiltInBanner();
QIcon BuiltInIcon();
// The sizes a window's frame and task switcher use (up to 48 pixels): each
// size a window carries is sent to the window manager when it is shown.
QIcon BuiltInWindowIcon();

}  // namespace zun
