#include "tools/work_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zun {

namespace {

constexpr const char* kWorkDirPrefix = "ZunVideoTools_";

// A trailing slash would make lstat and O_NOFOLLOW follow a symbolic link.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A directory that someone else owns or can write to could be emptied,
// filled or swapped under us, so we use it only when it is a private one.
bool IsPrivateDirOfOurs(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 022) == 0;
}

// The creation mode is reduced by the umask; the work directory is private
// whatever the umask says. The descriptor makes sure we change our own
// directory and not something put in its place meanwhile.
void MakePrivate(const std::string& path) {
  std::string dir = WithoutTrailingSlashes(path);
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  fchmod(fd, 0700);
  close(fd);
}

// A fresh private directory beside `path`, its name starting like the
// directory we could not use.
std::string CreateFreshBeside(const std::string& path) {
  std::string name = WithoutTrailingSlashes(path) + "_XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) return path;
  std::string made(buffer.data());
  MakePrivate(made);
  return made + "/";
}

}  // namespace

std::string SystemTempDir(const EnvLookup& getenv) {
  std::string dir = "/tmp/";
  for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
    const char* value = getenv(name);
    if (value != nullptr && *value != '\0') {
      dir = value;
      break;
    }
  }
  if (dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir;
}

std::string SystemTempDir() {
  return SystemTempDir([](const char* name) -> const char* { return std::getenv(name); });
}

std::string TimeStamp(std::time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return "00000000000000";
  char buffer[80];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return buffer;
}

std::string WorkDirPath(const std::string& systemTemp, const std::string& stamp) {
  return systemTemp + "/" + kWorkDirPrefix + stamp + "/";
}

std::string CreateWorkDir(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) {
    MakePrivate(path);
    return path;
  }
  if (errno != EEXIST) return path;
  // Two copies started in the same second meet here, and both may use it.
  if (IsPrivateDirOfOurs(WithoutTrailingSlashes(path))) return path;
  return CreateFreshBeside(path);
}

void RemoveWorkDirIfEmpty(const std::string& path) { rmdir(path.c_str()); }

}  // namespace zun
