#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace zun {

// The design scale. The window is laid out in pixels for the desktop's
// default font (kDesignDesktopFontPixels); a larger desktop font scales the
// whole design, positions, sizes and fonts, by the ratio of the two, the way
// a change of DPI does. Smaller fonts keep the design size.
inline constexpr double kDesignDesktopFontPixels = 12.0;  // 9 points at 96 DPI
double DesktopFontPixels();
double DesktopDesignScale();

// Multiplies by `scale` the geometry of every control below `root` that no
// layout manages, and every font size set on such a control; records the
// scale on the window. Containers are walked through: plain widgets, group
// boxes, the pages of tab widgets, the contents of scroll areas. Controls
// added later by anyone join by being built in design pixels before it runs.
void ScaleDesign(QWidget* root, double scale);
// A design length in the pixels of the window that `widget` belongs to.
int Scaled(const QWidget* widget, int designPixels);

// Measures the marked texts below `root` and fits them (see PlaceLabel):
// what shows at once is measured at start-up, each other page of a tab
// widget when it is first shown, which is where most of start-up went.
void FitTexts(QWidget* root);
// Runs `fill` once, just before `page` is first shown; at once if it shows.
void WhenFirstShown(QWidget* page, std::function<void()> fill);

// How a control's size follows its text once measured (see FitTexts): a
// label grows to its text and condenses a text too wide for its box; a check
// box grows to its text's width; an edit to its text's height; a caption
// (a label with an edit as buddy) sits on the edit, 3 design pixels above.
enum class TextFit { Label = 1, Width, EditHeight, Caption };
inline constexpr int kCaptionGap = 3;
void FitWhenMeasured(QWidget* control, TextFit fit);

}  // namespace zun
