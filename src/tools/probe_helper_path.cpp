/*
 * Finds the zun-probe helper through the running program's own path: first in its folder, then in
 * ../libexec/zun-video-tools.
 */
#include <limits.h>
#include <unistd.h>

#include "tools/tool_paths.h"

namespace zun {

std::string FindProbeHelper() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  const std::string program(self, static_cast<std::size_t>(length));
  // With no slash, rfind gives npos, npos + 1 wraps to 0, and dir is empty.
  const std::string dir = program.substr(0, program.rfind('/') + 1);
  for (const std::string& candidate :
       {dir + "zun-probe", dir + "../libexec/zun-video-tools/zun-probe"})
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  return {};
}

}  // namespace zun
