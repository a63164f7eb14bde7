/*
 * Shows the tool log in a read-only, unwrapped, fixed-width text view, with a button that copies
 * all of it to the clipboard and a Close button that closes the dialog. SetText replaces the whole
 * text each time and scrolls to the end.
 */
#include "ui/log_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zun {

LogWindow::LogWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("toolLogWindow"));
  setWindowTitle(QStringLiteral("Tool log"));
  view_ = new QPlainTextEdit(this);
  view_->setObjectName(QStringLiteral("toolLogText"));
  view_->setReadOnly(true);
  view_->setLineWrapMode(QPlainTextEdit::NoWrap);
  view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  QPushButton* copy = buttons->addButton(QStringLiteral("Copy all"), QDialogButtonBox::ActionRole);
  connect(copy, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(view_->toPlainText()); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_);
  layout->addWidget(buttons);
  resize(820, 480);
}

void LogWindow::SetText(const QString& text) {
  // An empty log shows a placeholder, which text() then returns. Scrolling to the maximum brings
  // the newest lines into view.
  view_->setPlainText(text.isEmpty() ? QStringLiteral("No tool has run yet.") : text);
  view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
}

QString LogWindow::text() const { return view_->toPlainText(); }

}  // namespace zun
