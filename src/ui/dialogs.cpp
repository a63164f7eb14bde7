/*
 * Sends file dialogs and message boxes either to real Qt dialogs or, once the seam is enabled, to
 * queued answers in one static state that also records what was asked. A real file dialog is a
 * fresh copy of a kept dialog: settings go across before showing, and the folder, filter and
 * choice come back afterwards. CloseOpenDialogs walks the modal stack, answering each dialog in
 * turn.
 */
#include "ui/dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QQueue>

#include "ui/plugin_hold.h"

namespace zun {

namespace {

// Each queue is read front first, one entry per dialog asked for; an empty queue means a cancel or
// the default button.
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

// restoreState comes before setViewMode so the kept dialog's view mode wins over the saved one,
// and the directory is set last so it overrides whatever the restored state held.
void CopySettings(const QFileDialog& from, QFileDialog& to) {
  to.setObjectName(from.objectName());
  to.setWindowTitle(from.windowTitle());
  to.setOptions(from.options());
  to.setAcceptMode(from.acceptMode());
  to.setFileMode(from.fileMode());
  to.setFilter(from.filter());
  to.setSidebarUrls(from.sidebarUrls());
  to.restoreState(from.saveState());  // history, view mode, column widths
  to.setViewMode(from.viewMode());
  for (auto label : {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType,
                     QFileDialog::Accept, QFileDialog::Reject})
    to.setLabelText(label, from.labelText(label));
  to.setDefaultSuffix(from.defaultSuffix());
  // Name filters are copied only when there are some, so selectNameFilter always has one to pick.
  if (!from.nameFilters().isEmpty()) {
    to.setNameFilters(from.nameFilters());
    to.selectNameFilter(from.selectedNameFilter());
  }
  to.setDirectory(from.directory());
}

// Hides visible top-level popups that are item views, as a completer's list is, because they can
// stay open after their dialog closes.
void CloseCompletionPopups() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->windowType() == Qt::Popup &&
        qobject_cast<QAbstractItemView*>(window))
      window->hide();
  }
}

}  // namespace

bool ShowFileDialog(QFileDialog* kept, QStringList* files) {
  ReleasePluginHold();  // the dialog shows icons of every kind
  QFileDialog shown(kept->parentWidget());
  CopySettings(*kept, shown);
  // The name typed or chosen last time, if any.
  const QStringList remembered = kept->selectedFiles();
  // No preselection when the remembered entry is the folder itself, as with a folder dialog whose
  // last choice is its own directory.
  if (!remembered.isEmpty() && QFileInfo(remembered.first()) != QFileInfo(kept->directory().path()))
    shown.selectFile(remembered.first());
  // Closes the popups as the dialog finishes while it still exists, and once more after exec
  // returns.
  QObject::connect(&shown, &QDialog::finished, &shown, [] { CloseCompletionPopups(); });
  const bool accepted = shown.exec() == QDialog::Accepted;
  CloseCompletionPopups();
  // Folder, history and filter go back to the kept dialog even on cancel; only an accepted choice
  // becomes its selected file.
  kept->restoreState(shown.saveState());
  kept->setDirectory(shown.directory());
  if (!shown.nameFilters().isEmpty()) kept->selectNameFilter(shown.selectedNameFilter());
  if (!accepted) return false;
  *files = shown.selectedFiles();
  if (files->isEmpty()) return false;
  kept->selectFile(files->first());
  return true;
}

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
  if (!state.enabled) return ShowFileDialog(dialog, files);
  state.fileDialogs << dialog->objectName();
  // The dialog's name is recorded first; then a missing answer and a queued empty list both count
  // as a cancel.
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
  ReleasePluginHold();
  QMessageBox box(icon, title, text, buttons, parent);
  // The extra button has the Open role, so the caller can tell from the return value that it was
  // pressed.
  if (!openText.isEmpty()) box.addButton(QMessageBox::Open)->setText(openText);
  box.setDefaultButton(defaultButton);
  const int result = box.exec();
  return static_cast<QMessageBox::StandardButton>(result);
}

bool CloseOpenDialogs() {
  bool closed = false;
  QWidget* previous = nullptr;
  // Each pass answers the topmost modal dialog. The loop stops at a widget that is not a dialog,
  // at a hidden one, or at one still active after being answered, which would otherwise repeat
  // forever.
  while (QWidget* modal = QApplication::activeModalWidget()) {
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (!dialog || !dialog->isVisible() || modal == previous) break;
    previous = modal;
    if (auto* box = qobject_cast<QMessageBox*>(dialog); box && box->escapeButton()) {
      box->escapeButton()->click();
    } else {
      dialog->reject();
    }
    // Hiding it as well lets activeModalWidget move on even if the click or reject left it shown.
    dialog->hide();
    closed = true;
  }
  return closed;
}

}  // namespace zun
