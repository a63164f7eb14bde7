#pragma once

#include <QFont>
#include <QString>

#include "ui/design_scale.h"
#include "ui/warning_colour.h"

class QCheckBox;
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

// What a screen reader says for a control: its name and, where the name
// alone does not say enough, a description.
void SetAccessible(QWidget* control, const QString& name, const QString& description = {});
// The same from a caption such as "Source file (any audio or video ...)" or
// "Noise start time:": the words before the parenthesis or colon name the
// control, the words in parentheses describe it.
void SetAccessibleCaption(QWidget* control, const QString& caption);
// A page's two help buttons, English and Portuguese, on `topic`.
void DescribeHelpButtons(QPushButton* english, QPushButton* portuguese, const QString& topic);

}  // namespace zun
