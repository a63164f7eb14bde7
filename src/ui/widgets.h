#pragma once

#include <QFont>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zun {

// How the window's texts are set: the desktop's face, "Sans" at 13 pixels,
// bold, or bold red for the warnings.
enum class Look { Plain, Sans13, Sans13Bold, Bold, BoldRed };

// Controls placed at their design position and size. Labels grow to fit their
// text in the desktop's font, the way self-sizing labels do.
QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                   int h, Look look = Look::Plain);
QPushButton* PlaceButton(QWidget* parent, const char* name, const QString& text, int x, int y,
                         int w, int h, bool bold = false);
QCheckBox* PlaceCheckBox(QWidget* parent, const char* name, const QString& text, int x, int y,
                         int w, int h, bool checked);
// A single-line edit with its caption directly above it (3 pixels apart).
QLineEdit* PlaceLabelledEdit(QWidget* parent, const char* name, const QString& caption, int x,
                             int y, int w, int h, const QString& text = {});

}  // namespace zun
