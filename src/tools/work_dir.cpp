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

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// A directory of ours that nobody else can enter: made when missing.
bool EnsurePrivateDir(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    return false;
  if ((st.st_mode & 077) != 0) chmod(path.c_str(), 0700);
  return true;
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

bool IsSafeTempDir(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (st.st_uid != geteuid() && st.st_uid != 0) return false;
  return (st.st_mode & 022) == 0 || (st.st_mode & S_ISVTX) != 0;
}

std::string SafeTempBase(const std::string& systemTemp, const EnvLookup& getenv) {
  if (IsSafeTempDir(systemTemp)) return systemTemp;
  if (const char* runtime = getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/') {
    struct stat st;
    if (lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
        (st.st_mode & 077) == 0)
      return WithSlash(runtime);
  }
  std::string cache;
  if (const char* xdg = getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg == '/') {
    cache = xdg;
  } else if (const char* home = getenv("HOME"); home != nullptr && *home == '/') {
    cache = WithSlash(home) + ".cache";
    mkdir(cache.c_str(), 0700);
  }
  if (!cache.empty() && IsSafeTempDir(cache)) {
    const std::string ours = WithSlash(cache) + "zun-video-tools";
    if (EnsurePrivateDir(ours)) return ours + "/";
  }
  return systemTemp;
}

std::string SafeTempBase(const std::string& systemTemp) {
  return SafeTempBase(systemTemp,
                      [](const char* name) -> const char* { return std::getenv(name); });
}

std::string CreateWorkDir(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) {
    MakePrivate(path);
    return path;
  }
  if (errno != EEXIST) return path;
  // Another copy started in the same second, or something planted there:
  // each running copy has its own work files.
  return CreateFreshBeside(path);
}

std::optional<WorkDirIdentity> AdoptWorkDir(const std::string& path) {
  struct stat st;
  const std::string dir = WithoutTrailingSlashes(path);
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    return std::nullopt;
  MakePrivate(dir);
  return PrivateWorkDirIdentity(path);
}

std::optional<WorkDirIdentity> PrivateWorkDirIdentity(const std::string& path) {
  struct stat st;
  if (lstat(WithoutTrailingSlashes(path).c_str(), &st) != 0) return std::nullopt;
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 0777) != 0700)
    return std::nullopt;
  return WorkDirIdentity{static_cast<unsigned long long>(st.st_dev),
                         static_cast<unsigned long long>(st.st_ino)};
}

void RemoveWorkDirIfEmpty(const std::string& path) { rmdir(path.c_str()); }

}  // namespace zun
