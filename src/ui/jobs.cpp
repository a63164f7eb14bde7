// Running a job's steps: one at a time, never two jobs at once, and a failed
// or cancelled step ends the job with the user told what happened.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <system_error>

#include "ops/file_names.h"
#include "ui/dialogs.h"
#include "ui/frames_page.h"
#include "ui/main_window.h"
#include "ui/notify.h"
#include "ui/paths.h"
#include "ui/progress_panel.h"
#include "ui/record_page.h"
#include "ui/reduce_page.h"
#include "ui/tool_run.h"

namespace zun {

namespace {

QString StepName(const QString& status) {
  QString name = status;
  while (name.endsWith(QLatin1Char('.'))) name.chop(1);
  return name.isEmpty() ? QStringLiteral("Creating the video") : name;
}

}  // namespace

std::unique_ptr<ToolRun> TfrmZunVDT::RunAndLog(const std::string& program,
                                               const std::vector<std::string>& words,
                                               bool captureStdout) {
  ToolLog::Entry entry;
  entry.argv = words;
  entry.argv.insert(entry.argv.begin(), program);
  std::unique_ptr<ToolRun> run;
  try {
    run = std::make_unique<ToolRun>(program, words, captureStdout);
  } catch (const ToolStartError& error) {
    entry.started = false;
    entry.result = error.code();
    log_.Add(std::move(entry));
    throw;
  }
  // A probe's output is not the progress of the step being run.
  if (!captureStdout)
    connect(run.get(), &ToolRun::errorOutputRead, progress_, &ProgressPanel::FeedErrorOutput);
  currentRun_ = run.get();
  if (cancelRequested_) run->Cancel();  // asked for while the tool was being started
  run->Exec();
  currentRun_ = nullptr;
  entry.result = run->result();
  entry.cancelled = run->cancelled();
  entry.seconds = static_cast<double>(run->elapsedMs()) / 1000.0;
  entry.errorOutput = run->errorOutput();
  log_.Add(std::move(entry));
  return run;
}

void TfrmZunVDT::RunTool(const std::string& program, const ArgString& args) {
  // A held text is cleared by the first event processing after its moment;
  // while a tool ran the window used to process none, so the text stayed for
  // the whole run. Keep it that way now that the window answers meanwhile.
  const bool clearPending = timerLimpaStatus->isActive();
  timerLimpaStatus->stop();
  const auto run = RunAndLog(program, args.Words(), false);
  if (clearPending) timerLimpaStatus->start();
  if (run->cancelled()) throw ToolCancelled(program);
  CheckRunResult(program, run->result(), run->errorOutput());
}

void TfrmZunVDT::SetStartButtonsEnabled(bool enabled) {
  for (QPushButton* start : {btWatermarka, Button22, Button3}) start->setEnabled(enabled);
  // The pages' classes go first when the window is destroyed.
  if (framesPage) framesPage->btExtractFrames->setEnabled(enabled);
  if (reducePage) reducePage->btReduce->setEnabled(enabled);
  if (recordPage) recordPage->btRecordStart->setEnabled(enabled);
}

TfrmZunVDT::Busy::Busy(TfrmZunVDT* window) : window_(window) {
  window_->jobRunning_ = true;
  window_->cancelRequested_ = false;
  window_->SetStartButtonsEnabled(false);
}

TfrmZunVDT::Busy::~Busy() {
  window_->jobRunning_ = false;
  window_->SetStartButtonsEnabled(true);
  if (window_->closeAfterJob_) QTimer::singleShot(0, window_, &QWidget::close);
}

void TfrmZunVDT::RunSteps(const std::function<std::vector<Step>()>& plan,
                          const std::function<void(const Step&)>& afterStep) {
  const std::vector<Step> planned = plan();
  const std::size_t count = planned.size();
  // The whole job's bar weighs each step by how long it is expected to take.
  std::vector<StepLength> lengths;
  for (const Step& step : planned) lengths.push_back(step.length);
  progress_->PlanSteps(lengths);
  for (std::size_t i = 0; i < count; ++i) {
    const Step announced = plan()[i];
    currentStep_ = QString::fromStdString(announced.status);
    if (cancelRequested_) throw ToolCancelled(announced.program);
    progress_->StartStep(announced.length);
    if (announced.showStatus) ShowStatus(currentStep_, announced.hold);
    // Values typed while the status changed count for this step.
    const Step step = plan()[i];
    for (const auto& output : step.outputs) {
      const bool workFile =
          std::find(jobWorkFiles_.begin(), jobWorkFiles_.end(), output) != jobWorkFiles_.end();
      if (workFile) continue;
      try {
        files_.BeforeWrite(output);
      } catch (const std::system_error& error) {
        throw ResultError(
            QStringLiteral("\"%1\" cannot be replaced: %2.")
                .arg(FromPath(output), QString::fromLocal8Bit(std::strerror(error.code().value())))
                .toStdString());
      }
    }
    RunTool(step.program, step.args);
    if (afterStep) afterStep(step);
  }
}

void TfrmZunVDT::EndJobBadly(bool cancelled, const std::function<void()>& cleanUp) {
  // Only what this run wrote goes; a file that was there before comes back.
  files_.RollBack();
  cancelRequested_ = cancelled;
  if (cleanUp) cleanUp();
  jobWorkFiles_.clear();
}

void TfrmZunVDT::ShowFailure(const QString& text) {
  const auto answer =
      ShowMessage(this, QMessageBox::Warning, QApplication::applicationName(), text,
                  QMessageBox::Ok, QMessageBox::Ok, QStringLiteral("Show tool log"));
  if (answer == QMessageBox::Open) ShowToolLog();
}

void TfrmZunVDT::RunJob(const QString& name, int totalSteps, const std::function<void()>& job,
                        const std::function<void()>& cleanUp) {
  if (jobRunning_) {
    if (chaining_) job();  // the join's own watermark step
    return;
  }
  const Busy busy(this);
  progress_->StartJob(totalSteps);
  const auto failed = [&] {
    SetStatusDirectly(StepName(currentStep_) + QStringLiteral(": failed."));
    progress_->Finish(ProgressPanel::Outcome::Failed);
    TellJobEnded(name, QStringLiteral("failed at \"%1\".").arg(StepName(currentStep_)));
  };

  try {
    job();
    files_.Commit();
    jobWorkFiles_.clear();
    progress_->Finish(ProgressPanel::Outcome::Finished);
    TellJobEnded(name, QStringLiteral("finished."));
  } catch (const ToolCancelled&) {
    EndJobBadly(true, cleanUp);
    SetStatusDirectly(StepName(currentStep_) + QStringLiteral(": cancelled."));
    progress_->Finish(ProgressPanel::Outcome::Cancelled);
    TellJobEnded(name, QStringLiteral("was cancelled."));
  } catch (const ToolFailedError& error) {
    EndJobBadly(false, cleanUp);
    failed();
    const QString program = FromPath(error.program());
    QString text =
        error.reason().empty()
            ? QStringLiteral("The step \"%1\" failed: %2 ended with exit status %3.")
                  .arg(StepName(currentStep_), program)
                  .arg(error.status())
            : QStringLiteral("The step \"%1\" failed: %2 %3.")
                  .arg(StepName(currentStep_), program, QString::fromStdString(error.reason()));
    if (!error.lastLines().empty())
      text += QStringLiteral("\n\nWhat it said:\n") + QString::fromUtf8(error.lastLines());
    ShowFailure(text);
  } catch (const ResultError& error) {
    EndJobBadly(false, cleanUp);
    failed();
    ShowFailure(QStringLiteral("The step \"%1\" failed: %2")
                    .arg(StepName(currentStep_), QString::fromUtf8(error.what())));
  } catch (const ToolStartError&) {
    EndJobBadly(false, cleanUp);
    failed();
    throw;
  }
}

void TfrmZunVDT::TellJobEnded(const QString& name, const QString& how) {
  // Someone looking at the window sees it there; anyone else is told.
  if (isActiveWindow()) return;
  NotifyDesktop(QApplication::applicationName().section(QLatin1Char(' '), 0, 2),
                name + QLatin1Char(' ') + how);
}

void TfrmZunVDT::SetStatusDirectly(const QString& text) {
  timerLimpaStatus->stop();
  statusText_->setText(text);
}

}  // namespace zun
