/*
 * Adds the three tool pages to the window's tab control and creates one object per page to fill
 * it. The pages are inserted before the news tab, and their widgets are placed at fixed pixel
 * positions, each with a caption label set just above the control. Button clicks are routed
 * through the window's Guarded, and Tell and Ask show modal warnings and questions titled with the
 * application's name.
 */
#include "ui/tool_pages.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "ui/dialogs.h"
#include "ui/frames_page.h"
#include "ui/main_window.h"
#include "ui/record_page.h"
#include "ui/reduce_page.h"

namespace zun {

namespace {

// Every added page is resized to 712 x 411 before it is inserted.
constexpr int kPageWidth = 712;
constexpr int kPageHeight = 411;

// Tab captions stay short so that every page's tab fits the page control.
QWidget* AddPage(TfrmZunVDT* window, const char* name, const QString& caption) {
  auto* page = new QWidget;
  page->setObjectName(QString::fromLatin1(name));
  page->resize(kPageWidth, kPageHeight);
  window->abas->insertTab(window->abas->indexOf(window->abaNews), page, caption);
  return page;
}

// Puts the label so that its bottom edge is 3 pixels above the control's top: with a hint height
// of 16 and y = 100 the label spans 81 to 97. Its width is at least the text's own width, so a
// small w never cuts the caption.
QLabel* Caption(QWidget* parent, const char* name, const QString& caption, int x, int y, int w,
                QWidget* buddy) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
  // Plain text, so a caption is never read as rich text.
  label->setTextFormat(Qt::PlainText);
  // The buddy lets the label's mnemonic move focus to the control.
  label->setBuddy(buddy);
  const int height = label->sizeHint().height();
  label->setGeometry(x, y - 3 - height, std::max(w, label->sizeHint().width()), height);
  return label;
}

}  // namespace

// Each page widget has to exist before its page object, because the constructor fills the widget
// it is given; the order of the AddPage calls is the order of the tabs.
void ToolPages::Add(TfrmZunVDT* window) {
  window->abaFrames = AddPage(window, "abaFrames", QStringLiteral("Frames"));
  window->abaReduce = AddPage(window, "abaReduce", QStringLiteral("Reduce"));
  window->abaRecord = AddPage(window, "abaRecord", QStringLiteral("Record"));
  window->framesPage = new FramesPage(window, window->abaFrames);
  window->reducePage = new ReducePage(window, window->abaReduce);
  window->recordPage = new RecordPage(window, window->abaRecord);
}

// The handler is moved into the lambda; the window is the connection's context, so the connection
// ends when the window is destroyed.
void ToolPages::OnClick(TfrmZunVDT* window, QPushButton* button, std::function<void()> handler) {
  QObject::connect(button, &QPushButton::clicked, window,
                   [window, handler = std::move(handler)] { window->Guarded(handler); });
}

void ToolPages::Tell(TfrmZunVDT* window, const QString& text) {
  ShowMessage(window, QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok,
              QMessageBox::Ok);
}

// Any answer other than Yes returns false.
bool ToolPages::Ask(TfrmZunVDT* window, const QString& text) {
  return ShowMessage(window, QMessageBox::Question, QApplication::applicationName(), text,
                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// The height is never below the box's size hint, so a small h cannot clip it; the caption uses the
// same x and width.
QDoubleSpinBox* PlaceDoubleSpinBox(QWidget* parent, const char* name, const QString& caption, int x,
                                   int y, int w, int h) {
  auto* box = new QDoubleSpinBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(x, y, w, std::max(h, box->sizeHint().height()));
  Caption(parent, name, caption, x, y, w, box);
  return box;
}

QComboBox* PlaceComboBox(QWidget* parent, const char* name, const QString& caption, int x, int y,
                         int w, int h) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(x, y, w, std::max(h, box->sizeHint().height()));
  Caption(parent, name, caption, x, y, w, box);
  return box;
}

}  // namespace zun
