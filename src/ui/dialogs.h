#pragma once

#include <QFileDialog>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace zun {

// The window's dialogs go through here, so tests can answer them in advance
// and no real dialog opens (KeePassXC's habit). Outside tests it only shows.
class DialogSeam {
 public:
  struct Message {
    QMessageBox::Icon icon;
    QString title;
    QString text;
  };

  // From now on no real dialog opens; answers come from the queues below and
  // an unanswered dialog counts as cancelled.
  static void Enable();
  static void Reset();  // empties the queues and the record, stays enabled
  static bool Enabled();

  // The next file dialog is accepted with these files; an empty list cancels.
  static void QueueFiles(const QStringList& files);
  static void QueueCancel() { QueueFiles({}); }
  // The next message box returns this button.
  static void QueueButton(QMessageBox::StandardButton button);

  static const QList<Message>& Messages();
  // File dialogs that were asked for (their object names), answered or not.
  static const QStringList& FileDialogsShown();
};

// Shows the dialog modally; true and the chosen files when accepted.
bool ExecFileDialog(QFileDialog* dialog, QStringList* files);

// What ExecFileDialog does outside tests. A file dialog reads a folder once
// and keeps what it read (a file written since would show its old size), so
// each showing is a fresh dialog with the kept one's settings: folder, file
// name, filters, history and view; what the user chose goes back into the
// kept one. Completion popups left open by the name field close with it.
bool ShowFileDialog(QFileDialog* kept, QStringList* files);

// A modal message box; returns the button pressed (the default when closed).
// With `openText`, one more button carries that text and answers Open.
QMessageBox::StandardButton ShowMessage(QWidget* parent, QMessageBox::Icon icon,
                                        const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton,
                                        const QString& openText = {});

// Answers every open modal dialog with its safe choice (a file dialog is
// cancelled, a message box gets its Escape answer); true when one was open.
bool CloseOpenDialogs();

}  // namespace zun
