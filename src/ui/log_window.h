#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace zun {

// Shows the tool log as text the user can read, select and copy.
class LogWindow : public QDialog {
  Q_OBJECT

 public:
  explicit LogWindow(QWidget* parent);
  void SetText(const QString& text);
  QString text() const;

 private:
  QPlainTextEdit* view_;
};

}  // namespace zun
