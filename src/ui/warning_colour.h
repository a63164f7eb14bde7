#pragma once

#include <QColor>

class QLabel;

namespace zun {

// The red of the warnings, readable on the given background: the specified
// pure red on light backgrounds; on dark ones the least lightened red that
// reaches a contrast of 4.5:1 (WCAG AA) against it.
QColor WarningRed(const QColor& background);
double ContrastRatio(const QColor& a, const QColor& b);

// Draws the label's text in the warning red for what it stands on, now and
// whenever its palette changes (a dark desktop theme chosen while running).
void KeepWarningReadable(QLabel* label);

}  // namespace zun
