#pragma once

#include <QFont>
#include <QString>
#include <functional>

class QCheckBox;
class QColor;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zun {

// How the window's texts are set: the desktop's face, "Sans" at 13 pixels,
// bold, or bold red for the warnings.
enum class Look { Plain, Sans13, Sans13Bold, Bold, BoldRed };

// Controls placed at their design position and size, in design pixels (see
// ScaleDesign). Labels, check boxes and edits are also marked to fit their
// text once their page is first shown (see FitTexts): a label grows to its
// text in the desktop's font, the way self-sizing labels do, and condenses a
// text that would run into its neighbours.
QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                   int h, Look look = Look::Plain);
QPushButton* PlaceButton(QWidget* parent, const char* name, const QString& text, int x, int y,
                         int w, int h, bool bold = false);
QCheckBox* PlaceCheckBox(QWidget* parent, const char* name, const QString& text, int x, int y,
                         int w, int h, bool checked);
// A single-line edit with its caption directly above it (3 pixels apart). The
// caption is also the edit's accessible name (see SetAccessibleCaption).
QLineEdit* PlaceLabelledEdit(QWidget* parent, const char* name, const QString& caption, int x,
                             int y, int w, int h, const QString& text = {});
// Marks a control placed by hand to grow to its text's width when fitted.
void FitWidthToText(QWidget* control);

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

// The red of the warnings, readable on the given background: the specified
// pure red on light backgrounds; on dark ones the least lightened red that
// reaches a contrast of 4.5:1 (WCAG AA) against it.
QColor WarningRed(const QColor& background);
double ContrastRatio(const QColor& a, const QColor& b);

// What a screen reader says for a control: its name and, where the name
// alone does not say enough, a description.
void SetAccessible(QWidget* control, const QString& name, const QString& description = {});
// The same from a caption such as "Source file (any audio or video ...)" or
// "Noise start time:": the words before the parenthesis or colon name the
// control, the words in parentheses describe it.
void SetAccessibleCaption(QWidget* control, const QString& caption);

}  // namespace zun
