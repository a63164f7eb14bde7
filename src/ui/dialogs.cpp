#include "ui/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QQueue>

namespace zun {

namespace {

struct SeamState {
  bool enabled = false;
  QQueue<QStringList> files;
  QQueue<QMessageBox::StandardButton> buttons;
  QList<DialogSeam::Message> messages;
  QStringList fileDialogs;
};

SeamState& State() {
  static SeamState state;
  return state;
}

}  // namespace

void DialogSeam::Enable() { State().enabled = true; }

void DialogSeam::Reset() {
  const bool enabled = State().enabled;
  State() = SeamState{};
  State().enabled = enabled;
}

bool DialogSeam::Enabled() { return State().enabled; }
void DialogSeam::QueueFiles(const QStringList& files) { State().files.enqueue(files); }
void DialogSeam::QueueButton(QMessageBox::StandardButton b) { State().buttons.enqueue(b); }
const QList<DialogSeam::Message>& DialogSeam::Messages() { return State().messages; }
const QStringList& DialogSeam::FileDialogsShown() { return State().fileDialogs; }

bool ExecFileDialog(QFileDialog* dialog, QStringList* files) {
  auto& state = State();
  if (!state.enabled) {
    if (dialog->exec() != QDialog::Accepted) return false;
    *files = dialog->selectedFiles();
    return !files->isEmpty();
  }
  state.fileDialogs << dialog->objectName();
  const QStringList answer = state.files.isEmpty() ? QStringList{} : state.files.dequeue();
  if (answer.isEmpty()) return false;
  // A real dialog remembers what the user chose last; so does the answered one.
  dialog->selectFile(answer.first());
  *files = answer;
  return true;
}

QMessageBox::StandardButton ShowMessage(QWidget* parent, QMessageBox::Icon icon,
                                        const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton,
                                        const QString& openText) {
  auto& state = State();
  if (state.enabled) {
    state.messages.append({icon, title, text});
    return state.buttons.isEmpty() ? defaultButton : state.buttons.dequeue();
  }
  QMessageBox box(icon, title, text, buttons, parent);
  if (!openText.isEmpty()) box.addButton(QMessageBox::Open)->setText(openText);
  box.setDefaultButton(defaultButton);
  const int result = box.exec();
  return static_cast<QMessageBox::StandardButton>(result);
}

bool CloseOpenDialogs() {
  bool closed = false;
  QWidget* previous = nullptr;
  while (QWidget* modal = QApplication::activeModalWidget()) {
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (!dialog || !dialog->isVisible() || modal == previous) break;
    previous = modal;
    if (auto* box = qobject_cast<QMessageBox*>(dialog); box && box->escapeButton()) {
      box->escapeButton()->click();
    } else {
      dialog->reject();
    }
    dialog->hide();
    closed = true;
  }
  return closed;
}

}  // namespace zun
