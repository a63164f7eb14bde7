/*
 * Creates Qt controls at design positions under their object names and marks them with
 * FitWhenMeasured so they fit their text later. Captions are also turned into accessible names and
 * descriptions. PlaceLabelledEdit builds on SetAccessibleCaption, and DescribeHelpButtons builds
 * on SetAccessible.
 */
#include "ui/widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/design_scale.h"
#include "ui/warning_colour.h"

namespace zun {

namespace {

// A caption's height until it is measured: what the design's font gives.
constexpr int kDesignCaptionHeight = 16;

// For example, Look::Bold only sets boldness, so the family and size still come from the parent;
// Sans13 sets the family and a 13-pixel size and leaves bold false.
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

}  // namespace

QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                   int h, Look look) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  ApplyLook(label, look);
  // ApplyLook only makes BoldRed bold; the warning's colour is left to KeepWarningReadable.
  if (look == Look::BoldRed) KeepWarningReadable(label);
  label->setGeometry(x, y, w, h);
  FitWhenMeasured(label, TextFit::Label);
  return label;
}

QPushButton* PlaceButton(QWidget* parent, const char* name, const QString& text, int x, int y,
                         int w, int h, bool bold) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  // Without this, a button that takes focus in a dialog would become the default one that Enter
  // presses.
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
  FitWhenMeasured(box, TextFit::Width);
  return box;
}

// The caption sits above the edit at y minus kCaptionGap minus 16: an edit at y 100 with a 3-pixel
// gap gets its caption at y 81. It is named after the edit plus "Label" and is its buddy, so its
// mnemonic focuses the edit.
QLineEdit* PlaceLabelledEdit(QWidget* parent, const char* name, const QString& caption, int x,
                             int y, int w, int h, const QString& text) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(x, y, w, h);
  FitWhenMeasured(edit, TextFit::EditHeight);
  SetAccessibleCaption(edit, caption);
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
  label->setTextFormat(Qt::PlainText);
  label->setBuddy(edit);
  label->setGeometry(x, y - kCaptionGap - kDesignCaptionHeight, w, kDesignCaptionHeight);
  FitWhenMeasured(label, TextFit::Caption);
  return edit;
}

void FitWidthToText(QWidget* control) { FitWhenMeasured(control, TextFit::Width); }

void SetAccessible(QWidget* control, const QString& name, const QString& description) {
  control->setAccessibleName(name);
  if (!description.isEmpty()) control->setAccessibleDescription(description);
}

// "Source file (any audio or video ...)" gives the name "Source file" and the description "any
// audio or video ...", and "Noise start time:" gives "Noise start time". Because open must be
// above 0, a caption starting with "(" keeps its whole text as the name. Only the name is cut at a
// colon.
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

void DescribeHelpButtons(QPushButton* english, QPushButton* portuguese, const QString& topic) {
  SetAccessible(english, english->text(),
                QStringLiteral("Opens the help page on %1 in the web browser").arg(topic));
  SetAccessible(
      portuguese, portuguese->text(),
      QStringLiteral("Opens the help page on %1 in Portuguese in the web browser").arg(topic));
}

}  // namespace zun
