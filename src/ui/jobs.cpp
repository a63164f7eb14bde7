// Running a job's steps: one at a time, never two jobs at once, and a failed
// or cancelled step ends the job with the user told what happened.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "ops/file_names.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/paths.h"
#include "ui/tool_run.h"

namespace zun {

namespace {

QString StepName(const QString& status) {
  QString name = status;
  while (name.endsWith(QLatin1Char('.'))) name.chop(1);
  return name.isEmpty() ? QStringLiteral("Creating the video") : name;
}

}  // namespace

void TfrmZunVDT::RunTool(const std::string& program, const ArgString& args) {
  // A held text is cleared by the first event processing after its moment;
  // while a tool ran the window used to process none, so the text stayed for
  // the whole run. Keep it that way now that the window answers meanwhile.
  const bool clearPending = timerLimpaStatus->isActive();
  timerLimpaStatus->stop();
  ToolRun run(program, args.Words());
  currentRun_ = &run;
  const int result = run.Exec();
  currentRun_ = nullptr;
  if (clearPending) timerLimpaStatus->start();
  if (run.cancelled()) throw ToolCancelled(program);
  CheckRunResult(program, result, run.errorOutput());
}

void TfrmZunVDT::RunSteps(const std::function<std::vector<Step>()>& plan) {
  const std::size_t count = plan().size();
  for (std::size_t i = 0; i < count; ++i) {
    const Step announced = plan()[i];
    currentStep_ = QString::fromStdString(announced.status);
    if (cancelRequested_) throw ToolCancelled(announced.program);
    if (announced.showStatus) ShowStatus(currentStep_, announced.hold);
    // Values typed while the status changed count for this step.
    const Step step = plan()[i];
    for (const auto& output : step.outputs) {
      std::error_code error;
      if (!std::filesystem::exists(output, error)) createdOutputs_.push_back(output);
    }
    RunTool(step.program, step.args);
  }
}

void TfrmZunVDT::RunJob(const std::function<void()>& job, const std::function<void()>& cleanUp) {
  if (jobRunning_) {
    if (chaining_) job();  // the join's own watermark step
    return;
  }
  jobRunning_ = true;
  cancelRequested_ = false;
  createdOutputs_.clear();
  for (QPushButton* start : {btWatermarka, Button22, Button3}) start->setEnabled(false);
  struct Restore {
    TfrmZunVDT* window;
    ~Restore() {
      window->jobRunning_ = false;
      for (QPushButton* start : {window->btWatermarka, window->Button22, window->Button3})
        start->setEnabled(true);
      if (window->closeAfterJob_) QTimer::singleShot(0, window, &QWidget::close);
    }
  } restore{this};

  try {
    job();
  } catch (const ToolCancelled&) {
    // Only what this run created goes; a file that was there before stays.
    for (const auto& output : createdOutputs_) {
      std::error_code ignored;
      std::filesystem::remove(output, ignored);
    }
    if (cleanUp) cleanUp();
    SetStatusDirectly(StepName(currentStep_) + QStringLiteral(": cancelled."));
  } catch (const ToolFailedError& error) {
    SetStatusDirectly(StepName(currentStep_) + QStringLiteral(": failed."));
    QString text = QStringLiteral("The step \"%1\" failed: %2 ended with exit status %3.")
                       .arg(StepName(currentStep_), FromPath(error.program()))
                       .arg(error.status());
    if (!error.lastLines().empty())
      text += QStringLiteral("\n\nIts last messages:\n") + QString::fromUtf8(error.lastLines());
    ShowMessage(this, QMessageBox::Warning, QApplication::applicationName(), text,
                QMessageBox::Ok, QMessageBox::Ok);
  } catch (const ToolStartError&) {
    SetStatusDirectly(StepName(currentStep_) + QStringLiteral(": failed."));
    throw;
  }
}

void TfrmZunVDT::SetStatusDirectly(const QString& text) {
  timerLimpaStatus->stop();
  statusText_->setText(text);
}

bool TfrmZunVDT::RefuseOverwrite(const std::vector<std::string>& inputs,
                                 const std::string& output) {
  for (const auto& input : inputs) {
    if (!SameFile(input, output)) continue;
    ShowMessage(this, QMessageBox::Warning, QApplication::applicationName(),
                QStringLiteral("The destination \"%1\" is the same file as the input \"%2\".\n\n"
                               "Writing the result there would destroy the input. Please choose "
                               "another destination.")
                    .arg(FromPath(output), FromPath(input)),
                QMessageBox::Ok, QMessageBox::Ok);
    return true;
  }
  return false;
}

}  // namespace zun
