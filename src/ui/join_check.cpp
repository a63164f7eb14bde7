// What the join's filter needs of its inputs, checked before anything runs.
#include <sys/stat.h>

#include <QApplication>
#include <QListWidget>

#include "ui/dialogs.h"
#include "ui/join_list.h"
#include "ui/main_window.h"
#include "ui/paths.h"
#include "ui/progress_panel.h"
#include "ui/tool_run.h"

namespace zun {

std::optional<MediaInfo> TfrmZunVDT::ProbeFile(const std::string& path) {
  // A file probed when it was added need not be probed again when the join starts.
  struct stat now {};
  const bool exists = ::stat(path.c_str(), &now) == 0;
  const std::int64_t modified =
      static_cast<std::int64_t>(now.st_mtim.tv_sec) * 1000000000 + now.st_mtim.tv_nsec;
  if (const auto known = probed_.find(path); exists && known != probed_.end() &&
                                              known->second.size == now.st_size &&
                                              known->second.modified == modified)
    return known->second.info;

  std::unique_ptr<ToolRun> run;
  try {
    run = RunAndLog(FfprobePath, ProbeArgs(path).Words(), true);
  } catch (const ToolStartError&) {
    return std::nullopt;  // no ffprobe: the join goes on unchecked, as it always could
  }
  if (run->cancelled() || run->result() < 0 || run->result() == 127) return std::nullopt;
  MediaInfo info = ParseProbe(run->standardOutput(), run->result(), run->errorOutput());
  if (exists) probed_[path] = {now.st_size, modified, info};
  return info;
}

std::optional<MediaInfo> TfrmZunVDT::ProbeItem(QListWidgetItem* item) {
  const auto info = ProbeFile(ToPath(item->text()));
  if (!info) return info;
  QStringList parts;
  if (info->duration) parts << FormatDuration(static_cast<qint64>(*info->duration + 0.5));
  if (info->width > 0) parts << QStringLiteral("%1x%2").arg(info->width).arg(info->height);
  if (!info->readable) parts << QStringLiteral("not a video");
  item->setData(JoinList::kInfoRole, parts.join(QStringLiteral("  ")));
  return info;
}

void TfrmZunVDT::AddJoinVideos(const QStringList& paths) {
  const int first = joinVideosList->count();
  joinVideosList->addItems(paths);
  if (jobRunning_) return;  // they are probed when the next join starts
  const Busy busy(this);
  for (int i = first; i < joinVideosList->count() && !cancelRequested_; ++i)
    if (!ProbeItem(joinVideosList->item(i))) return;
}

bool TfrmZunVDT::ConfirmJoinInputs() {
  std::vector<std::string> paths;
  std::vector<MediaInfo> infos;
  {
    const Busy busy(this);
    for (int i = 0; i < joinVideosList->count(); ++i) {
      QListWidgetItem* item = joinVideosList->item(i);
      const auto info = ProbeItem(item);
      if (cancelRequested_) return false;
      if (!info) return true;
      paths.push_back(ToPath(item->text()));
      infos.push_back(*info);
    }
  }
  const auto problems = CheckJoinInputs(paths, infos);
  if (problems.empty()) return true;
  QString text = QStringLiteral("These videos cannot be joined as they are:\n");
  for (const auto& problem : problems)
    text += QStringLiteral("\n• %1: %2").arg(FromPath(problem.path), QString::fromStdString(problem.reason));
  text += QStringLiteral(
      "\n\nEvery video needs a picture first and a sound second, and all pictures must have one "
      "size. Remove or replace the videos above, or join anyway?");
  return ShowMessage(this, QMessageBox::Warning, QApplication::applicationName(), text,
                     QMessageBox::Cancel, QMessageBox::Cancel,
                     QStringLiteral("Join anyway")) == QMessageBox::Open;
}

}  // namespace zun
