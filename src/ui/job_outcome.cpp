// Judging a job by its result: a tool can end well over a file that is
// missing, empty or cut short (a full disk, a tool stopped from outside).
#include <sys/stat.h>

#include "ops/file_names.h"
#include "ops/media_length.h"
#include "ui/main_window.h"
#include "ui/paths.h"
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

std::optional<double> TfrmZunVDT::MediaSeconds(const std::string& path) {
  if (const auto seconds = WavSeconds(path)) return seconds;
  const auto info = ProbeFile(path);
  if (!info || !info->readable) return std::nullopt;
  return info->duration;
}

void TfrmZunVDT::VerifyResult(const std::string& path, std::optional<double> expected,
                              const QString& expectedWhat) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    throw ResultError(
        QStringLiteral("the result \"%1\" was not written.").arg(FromPath(path)).toStdString());
  if (st.st_size == 0)
    throw ResultError(
        QStringLiteral("the result \"%1\" is empty.").arg(FromPath(path)).toStdString());
  if (!expected || *expected <= 0) return;
  const auto found = MediaSeconds(path);
  if (!found) return;
  if (LengthMatches(*found, *expected)) return;
  const QString what = *found < *expected ? QStringLiteral("the result is cut short.")
                                          : QStringLiteral("the result is longer than expected.");
  throw ResultError(QStringLiteral("%1 The result lasts %2; %3 %4.")
                        .arg(what, QString::fromStdString(FormatSeconds(*found)), expectedWhat,
                             QString::fromStdString(FormatSeconds(*expected)))
                        .toStdString());
}

}  // namespace zun
