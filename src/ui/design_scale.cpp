#include "ui/design_scale.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <algorithm>

namespace zun {

namespace {

constexpr int kNarrowestStretch = 80;
constexpr int kStretchStep = 10;
constexpr const char* kScaleProperty = "zunDesignScale";
constexpr const char* kFitProperty = "zunFit";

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
  switch (static_cast<TextFit>(fit.toInt())) {
    case TextFit::Label:
      FitLabel(static_cast<QLabel*>(widget));
      break;
    case TextFit::Width:
      widget->resize(std::max(widget->width(), widget->sizeHint().width()), widget->height());
      break;
    case TextFit::EditHeight:
      widget->resize(widget->width(), std::max(widget->height(), widget->sizeHint().height()));
      break;
    case TextFit::Caption: {
      QWidget* edit = static_cast<QLabel*>(widget)->buddy();
      FitControl(edit);  // the caption sits on the edit's final top edge
      const int height = widget->sizeHint().height();
      widget->setGeometry(edit->x(), edit->y() - Scaled(widget, kCaptionGap) - height,
                          edit->width(), height);
      break;
    }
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

void FitWhenMeasured(QWidget* control, TextFit fit) {
  control->setProperty(kFitProperty, static_cast<int>(fit));
}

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

}  // namespace zun
