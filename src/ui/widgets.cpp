#include "ui/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <algorithm>
#include <array>

namespace zun {

namespace {

constexpr int kNarrowestStretch = 80;
constexpr int kStretchStep = 10;
constexpr int kCaptionGap = 3;
// A caption's height until it is measured: what the design's font gives.
constexpr int kDesignCaptionHeight = 16;
constexpr double kMinimumContrast = 4.5;
// Below this luminance a background counts as dark: black text would reach
// less contrast on it than white text does.
constexpr double kDarkLuminance = 0.18;

constexpr const char* kScaleProperty = "zunDesignScale";
constexpr const char* kFitProperty = "zunFit";

// How a control's size follows its text once measured.
enum Fit { kNoFit = 0, kFitLabel, kFitWidth, kFitEditHeight, kFitCaption };

void MarkFit(QWidget* widget, Fit fit) { widget->setProperty(kFitProperty, int{fit}); }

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

void ApplyLook(QWidget* widget, Look look) {
  if (look == Look::Plain) return;
  // Only what the look sets: size and face otherwise follow the window.
  QFont font;
  if (look == Look::Sans13 || look == Look::Sans13Bold) {
    font.setFamily(QStringLiteral("Sans"));
    font.setPixelSize(13);
  }
  font.setBold(look == Look::Sans13Bold || look == Look::Bold || look == Look::BoldRed);
  widget->setFont(font);
}

QRect ScaleRect(const QRect& rect, double scale) {
  const int left = qRound(rect.x() * scale);
  const int top = qRound(rect.y() * scale);
  const int right = qRound((rect.x() + rect.width()) * scale);
  const int bottom = qRound((rect.y() + rect.height()) * scale);
  return {left, top, right - left, bottom - top};
}

// A size set on the control itself, which its parent's font does not give:
// the window's own font is set at its final size before anything is built,
// so what follows it needs nothing.
void ScaleOwnFont(QWidget* widget, double scale) {
  if (!widget->testAttribute(Qt::WA_SetFont) || !widget->parentWidget()) return;
  QFont font = widget->font();
  const QFont inherited = widget->parentWidget()->font();
  if (font.pixelSize() > 0) {
    if (font.pixelSize() == inherited.pixelSize()) return;
    font.setPixelSize(qRound(font.pixelSize() * scale));
  } else {
    if (font.pointSizeF() == inherited.pointSizeF()) return;
    font.setPointSizeF(font.pointSizeF() * scale);
  }
  widget->setFont(font);
}

bool IsContainer(const QWidget* widget) {
  const QMetaObject* kind = widget->metaObject();
  return kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject ||
         qobject_cast<const QGroupBox*>(widget);
}

// Calls `visit` for every control below `container` that the design places,
// with a flag that says whether a layout manages its geometry.
void ForEachDesignControl(QWidget* container, const std::function<void(QWidget*, bool)>& visit,
                          const std::function<bool(QTabWidget*, int)>& enterPage) {
  for (QObject* object : container->children()) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->isWindow()) continue;
    const QLayout* layout = container->layout();
    visit(widget, layout && layout->indexOf(widget) >= 0);
    if (IsContainer(widget)) {
      ForEachDesignControl(widget, visit, enterPage);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
      for (int i = 0; i < tabs->count(); ++i)
        if (enterPage(tabs, i)) ForEachDesignControl(tabs->widget(i), visit, enterPage);
    } else if (auto* area = qobject_cast<QScrollArea*>(widget)) {
      if (area->widget()) ForEachDesignControl(area->widget(), visit, enterPage);
    }
  }
}

// The design's rule: a text wider than its box is condensed by the tenths of
// its width that it needs, to no less than 80 %.
int StretchFor(int box, double natural) {
  if (natural <= box) return 100;
  return std::max(kNarrowestStretch,
                  static_cast<int>(100 * box / natural) / kStretchStep * kStretchStep);
}

bool IsDefaultSans(const QString& family) {
  return family == QLatin1String("Sans") || family == QLatin1String("Sans Serif") ||
         family == QLatin1String("sans-serif");
}

// The stretch a label needs. Measuring its text unstretched would load that
// font only to measure (a good part of start-up, and memory); where the label
// and the window both use the desktop's default sans face, the window's font
// of the same weight, already loaded, measures it to within a fraction of a
// pixel once scaled to the label's size. Only a text that ends up that close
// to a step of the rule is measured in its own font.
int StretchOf(QLabel* label, int box) {
  const QFont own = label->font();
  const QFont near = label->parentWidget()->font();
  if (own.pixelSize() > 0 && near.pixelSize() > 0 && IsDefaultSans(own.family()) &&
      IsDefaultSans(near.family()) && own.stretch() == near.stretch()) {
    QFont measure = near;
    measure.setWeight(own.weight());
    const QFontMetricsF metrics(measure);
    double widest = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n')))
      widest = std::max(widest, metrics.horizontalAdvance(line));
    const double estimate = widest * own.pixelSize() / near.pixelSize();
    constexpr double kTolerance = 0.01;
    const int low = StretchFor(box, estimate * (1 + kTolerance));
    const int high = StretchFor(box, estimate * (1 - kTolerance));
    if (low == high && estimate * (1 + kTolerance) + 1 < box) return 100;
    if (low == high && estimate > box) return low;
  }
  return StretchFor(box, label->sizeHint().width());
}

void FitLabel(QLabel* label) {
  const int w = label->width();
  const int h = label->height();
  // Texts were laid out for a narrower face than most desktops have; condense
  // a text that would run into its neighbours rather than cut it or overlap.
  if (const int stretch = StretchOf(label, w); stretch != 100) {
    QFont font = label->font();
    // Few distinct widths: every distinct font costs start-up time and memory.
    font.setStretch(stretch);
    label->setFont(font);
  }
  const QSize hint = label->sizeHint();
  label->resize(std::max(w, hint.width()), std::max(h, hint.height()));
}

void FitControl(QWidget* widget) {
  const QVariant fit = widget->property(kFitProperty);
  if (!fit.isValid()) return;
  widget->setProperty(kFitProperty, QVariant());
  switch (fit.toInt()) {
    case kFitLabel:
      FitLabel(static_cast<QLabel*>(widget));
      break;
    case kFitWidth:
      widget->resize(std::max(widget->width(), widget->sizeHint().width()), widget->height());
      break;
    case kFitEditHeight:
      widget->resize(widget->width(), std::max(widget->height(), widget->sizeHint().height()));
      break;
    case kFitCaption: {
      QWidget* edit = static_cast<QLabel*>(widget)->buddy();
      FitControl(edit);  // the caption sits on the edit's final top edge
      const int height = widget->sizeHint().height();
      widget->setGeometry(edit->x(), edit->y() - Scaled(widget, kCaptionGap) - height,
                          edit->width(), height);
      break;
    }
    default:
      break;
  }
}

class FirstShow : public QObject {
 public:
  FirstShow(QWidget* page, std::function<void()> fill) : QObject(page), fill_(std::move(fill)) {
    page->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      watched->removeEventFilter(this);
      const std::function<void()> fill = std::move(fill_);
      deleteLater();
      fill();
    }
    return false;
  }

 private:
  std::function<void()> fill_;
};

}  // namespace

QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                   int h, Look look) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  ApplyLook(label, look);
  if (look == Look::BoldRed) new WarningColour(label);
  label->setGeometry(x, y, w, h);
  MarkFit(label, kFitLabel);
  return label;
}

QPushButton* PlaceButton(QWidget* parent, const char* name, const QString& text, int x, int y,
                         int w, int h, bool bold) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  if (bold) ApplyLook(button, Look::Bold);
  button->setGeometry(x, y, w, h);
  return button;
}

QCheckBox* PlaceCheckBox(QWidget* parent, const char* name, const QString& text, int x, int y,
                         int w, int h, bool checked) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(checked);
  box->setGeometry(x, y, w, h);
  MarkFit(box, kFitWidth);
  return box;
}

QLineEdit* PlaceLabelledEdit(QWidget* parent, const char* name, const QString& caption, int x,
                             int y, int w, int h, const QString& text) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(x, y, w, h);
  MarkFit(edit, kFitEditHeight);
  SetAccessibleCaption(edit, caption);
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
  label->setTextFormat(Qt::PlainText);
  label->setBuddy(edit);
  label->setGeometry(x, y - kCaptionGap - kDesignCaptionHeight, w, kDesignCaptionHeight);
  MarkFit(label, kFitCaption);
  return edit;
}

void FitWidthToText(QWidget* control) { MarkFit(control, kFitWidth); }

double DesktopFontPixels() {
  const QFont desktop = QApplication::font();
  if (desktop.pixelSize() > 0) return desktop.pixelSize();
  const QScreen* screen = QGuiApplication::primaryScreen();
  return desktop.pointSizeF() * (screen ? screen->logicalDotsPerInchY() : 96.0) / 72.0;
}

double DesktopDesignScale() {
  return std::max(1.0, DesktopFontPixels() / kDesignDesktopFontPixels);
}

void ScaleDesign(QWidget* root, double scale) {
  root->window()->setProperty(kScaleProperty, scale);
  if (scale == 1.0) return;
  ForEachDesignControl(
      root,
      [scale](QWidget* widget, bool managed) {
        if (!managed) widget->setGeometry(ScaleRect(widget->geometry(), scale));
        ScaleOwnFont(widget, scale);
      },
      [](QTabWidget*, int) { return true; });
}

int Scaled(const QWidget* widget, int designPixels) {
  const QVariant scale = widget->window()->property(kScaleProperty);
  if (!scale.isValid()) return designPixels;
  return qRound(designPixels * scale.toDouble());
}

void FitTexts(QWidget* root) {
  ForEachDesignControl(
      root, [](QWidget* widget, bool) { FitControl(widget); },
      [](QTabWidget* tabs, int index) {
        QWidget* page = tabs->widget(index);
        if (index == tabs->currentIndex()) return true;
        WhenFirstShown(page, [page] { FitTexts(page); });
        return false;
      });
}

void WhenFirstShown(QWidget* page, std::function<void()> fill) {
  if (page->isVisible()) {
    fill();
    return;
  }
  new FirstShow(page, std::move(fill));
}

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

void SetAccessible(QWidget* control, const QString& name, const QString& description) {
  control->setAccessibleName(name);
  if (!description.isEmpty()) control->setAccessibleDescription(description);
}

void SetAccessibleCaption(QWidget* control, const QString& caption) {
  QString name = caption;
  QString description;
  if (const qsizetype open = caption.indexOf(QLatin1Char('(')); open > 0) {
    name = caption.left(open);
    description = caption.mid(open + 1);
    if (description.endsWith(QLatin1Char(')'))) description.chop(1);
  }
  if (const qsizetype colon = name.indexOf(QLatin1Char(':')); colon > 0) name.truncate(colon);
  SetAccessible(control, name.trimmed(), description.trimmed());
}

}  // namespace zun
