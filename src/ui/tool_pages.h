#pragma once

#include <QString>
#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QWidget;

namespace zun {

class TfrmZunVDT;

// What the pages beyond the designer's four share: their place in the page
// control and the window's one way of running a handler.
struct ToolPages {
  // Adds "Extract frames", "Reduce size" and "Record screen" after "Noise
  // Removal" and before the planned features, each page with its own class.
  static void Add(TfrmZunVDT* window);

  // Clicks run through the window's handler guard, so an error that nothing
  // caught is shown as for every other handler.
  static void OnClick(TfrmZunVDT* window, QPushButton* button, std::function<void()> handler);

  // A warning with the program's name as its title.
  static void Tell(TfrmZunVDT* window, const QString& text);
  // A yes/no question; true for yes. No is the default.
  static bool Ask(TfrmZunVDT* window, const QString& text);
};

QDoubleSpinBox* PlaceDoubleSpinBox(QWidget* parent, const char* name, const QString& caption, int x,
                                   int y, int w, int h);
QComboBox* PlaceComboBox(QWidget* parent, const char* name, const QString& caption, int x, int y,
                         int w, int h);

}  // namespace zun
