#include "ui/warning_colour.h"

#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <array>

namespace zun {

namespace {

constexpr double kMinimumContrast = 4.5;
// Below this luminance a background counts as dark: black text would reach
// less contrast on it than white text does.
constexpr double kDarkLuminance = 0.18;

// x^(1/5) by Newton's method, usable at compile time.
constexpr double FifthRoot(double x) {
  double root = 1.0;
  for (int i = 0; i < 64; ++i) {
    const double square = root * root;
    root -= (square * square * root - x) / (5.0 * square * square);
  }
  return root;
}

// The sRGB channel values made linear (WCAG's relative luminance), computed
// by the compiler: start-up then needs none of the maths library's code.
constexpr std::array<double, 256> LinearChannels() {
  std::array<double, 256> linear{};
  for (int i = 0; i < 256; ++i) {
    const double value = i / 255.0;
    const double base = (value + 0.055) / 1.055;
    // base^2.4 = base^2 * (base^2)^(1/5)
    linear[i] = value <= 0.04045 ? value / 12.92 : base * base * FifthRoot(base * base);
  }
  return linear;
}

constexpr std::array<double, 256> kLinearChannels = LinearChannels();

double Luminance(const QColor& color) {
  const QColor rgb = color.toRgb();
  return 0.2126 * kLinearChannels[rgb.red()] + 0.7152 * kLinearChannels[rgb.green()] +
         0.0722 * kLinearChannels[rgb.blue()];
}

// What a warning label stands on: its window colour, or the lighter panel of
// a tab page, which styles draw from the button colour lightened (Fusion by
// up to a quarter on dark palettes); whichever is lighter.
QColor WarningBackground(const QWidget* label) {
  const QPalette& palette = label->palette();
  const QColor window = palette.color(QPalette::Window);
  const QColor panel = palette.color(QPalette::Button).lighter(130);
  return Luminance(panel) > Luminance(window) ? panel : window;
}

// Keeps a warning label's red readable whenever its palette changes.
class WarningColour : public QObject {
 public:
  explicit WarningColour(QLabel* label) : QObject(label), label_(label) {
    Apply();
    label->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::PaletteChange) Apply();
    return false;
  }

 private:
  void Apply() {
    const QColor red = WarningRed(WarningBackground(label_));
    if (label_->testAttribute(Qt::WA_SetPalette) &&
        label_->palette().color(QPalette::WindowText) == red)
      return;  // also ends the change event that setting it raises
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, red);
    label_->setPalette(palette);
  }

  QLabel* label_;
};

}  // namespace

void KeepWarningReadable(QLabel* label) { new WarningColour(label); }

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor WarningRed(const QColor& background) {
  const QColor red(255, 0, 0);
  if (Luminance(background) >= kDarkLuminance || ContrastRatio(red, background) >= kMinimumContrast)
    return red;
  for (int lift = 1; lift <= 255; ++lift) {
    const QColor lighter(255, lift, lift);
    if (ContrastRatio(lighter, background) >= kMinimumContrast) return lighter;
  }
  return QColor(255, 255, 255);
}

}  // namespace zun
