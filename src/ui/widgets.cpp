#include "ui/widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zun {

namespace {

constexpr int kNarrowestStretch = 80;
constexpr int kStretchStep = 10;

void ApplyLook(QWidget* widget, Look look) {
  QFont font = widget->font();
  if (look == Look::Sans13 || look == Look::Sans13Bold) {
    font.setFamily(QStringLiteral("Sans"));
    font.setPixelSize(13);
  }
  font.setBold(look == Look::Sans13Bold || look == Look::Bold || look == Look::BoldRed);
  widget->setFont(font);
  if (look == Look::BoldRed) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    widget->setPalette(palette);
  }
}

}  // namespace

QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                   int h, Look look) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  ApplyLook(label, look);
  // Texts were laid out for a narrower face than most desktops have; condense
  // a text that would run into its neighbours rather than cut it or overlap.
  if (const int natural = label->sizeHint().width(); natural > w) {
    QFont font = label->font();
    // Few distinct widths: every distinct font costs start-up time and memory.
    const int stretch = 100 * w / natural / kStretchStep * kStretchStep;
    font.setStretch(std::max(kNarrowestStretch, stretch));
    label->setFont(font);
  }
  const QSize hint = label->sizeHint();
  label->setGeometry(x, y, std::max(w, hint.width()), std::max(h, hint.height()));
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
  box->setGeometry(x, y, std::max(w, box->sizeHint().width()), h);
  return box;
}

QLineEdit* PlaceLabelledEdit(QWidget* parent, const char* name, const QString& caption, int x,
                             int y, int w, int h, const QString& text) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(x, y, w, std::max(h, edit->sizeHint().height()));
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
  label->setTextFormat(Qt::PlainText);
  label->setBuddy(edit);
  const int labelHeight = label->sizeHint().height();
  label->setGeometry(x, y - 3 - labelHeight, w, labelHeight);
  return edit;
}

}  // namespace zun
