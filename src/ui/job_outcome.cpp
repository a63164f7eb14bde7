// Judging a job by its result: a tool can end well over a file that is
// missing, empty or cut short (a full disk, a tool stopped from outside).
#include <sys/stat.h>

#include "ops/file_names.h"
#include "ops/media_length.h"
#include "ui/main_window.h"
#include "ui/paths.h"

namespace zun {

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
