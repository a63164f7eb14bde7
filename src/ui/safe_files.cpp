// What a job may touch: never a file it reads, never a file nobody agreed to
// replace, and only inside a work directory that is still ours.
#include <sys/stat.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <ctime>

#include "ops/file_names.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/paths.h"

namespace zun {

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

}  // namespace

bool TfrmZunVDT::RefuseOverwrite(const std::vector<std::string>& inputs,
                                 const std::vector<std::string>& touched) {
  for (const auto& written : touched) {
    for (const auto& input : inputs) {
      if (!SameFile(input, written)) continue;
      const bool workFile = written.starts_with(TempDir);
      const QString why =
          workFile
              ? QStringLiteral("\"%1\" is one of this program's work files, which the job "
                               "deletes and writes anew, so it cannot be read by the job.\n\n"
                               "Copy or move it out of the work directory first and choose the "
                               "copy.")
                    .arg(FromPath(input))
              : QStringLiteral("The destination \"%1\" is the same file as the input \"%2\".\n\n"
                               "Writing the result there would destroy the input. Please choose "
                               "another destination.")
                    .arg(FromPath(written), FromPath(input));
      ShowMessage(this, QMessageBox::Warning, QApplication::applicationName(), why,
                  QMessageBox::Ok, QMessageBox::Ok);
      return true;
    }
  }
  return false;
}

void TfrmZunVDT::RememberConfirmed(const std::string& path) {
  // The save dialog asked before accepting a file that exists.
  if (Exists(path)) confirmedReplace_.insert(path);
}

bool TfrmZunVDT::ConfirmReplace(const std::string& destination) {
  if (!Exists(destination) || confirmedReplace_.count(destination) != 0) return true;
  const auto answer = ShowMessage(
      this, QMessageBox::Question, QApplication::applicationName(),
      QStringLiteral("\"%1\" already exists. Replace it?\n\nThe old file is kept until the "
                     "new one is complete.")
          .arg(FromPath(destination)),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer != QMessageBox::Yes) return false;
  confirmedReplace_.insert(destination);
  return true;
}

void TfrmZunVDT::EnsureWorkDir() {
  if (workDirId_ && PrivateWorkDirIdentity(TempDir) == workDirId_) return;
  const std::string fresh = CreateWorkDir(
      WorkDirPath(SafeTempBase(SystemTempDir()), TimeStamp(std::time(nullptr))));
  const auto identity = PrivateWorkDirIdentity(fresh);
  if (!identity) return;  // nothing better to be had: the tools will say what fails
  const bool hadOne = workDirId_.has_value();
  TempDir = fresh;
  workDirId_ = identity;
  SetStatusDirectly(
      (hadOne ? QStringLiteral("The work directory was changed or removed; now using: ")
              : QStringLiteral("Using temp dir: ")) +
      FromPath(TempDir));
}

}  // namespace zun
