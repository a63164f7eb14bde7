#include "tools/job_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>

namespace zun {

namespace {

std::string RandomSuffix() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string suffix(6, 'x');
  for (char& c : suffix) c = kLetters[pick(engine)];
  return suffix;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A rename that never replaces: the kernel's where the file system has it,
// else a hard link, else a check just before a plain rename.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str());
  if (errno == EEXIST) return -1;
  if (Exists(to)) {
    errno = EEXIST;
    return -1;
  }
  return rename(from.c_str(), to.c_str());
}

}  // namespace

std::string MovedAsidePrefix(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return dir + "." + name + ".zun-old-";
}

void JobFiles::BeforeWrite(const std::string& path) {
  if (path.empty()) return;
  for (const Entry& entry : entries_)
    if (entry.path == path) return;  // an earlier step of this job wrote it
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    entries_.push_back({path, {}});
    return;
  }
  // A device, a pipe or a folder is not a file to keep: it is written
  // through (or the tool refuses it), never renamed.
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return;
  // Never over anything: a name that happens to exist is passed over.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string aside = MovedAsidePrefix(path) + RandomSuffix();
    if (RenameNoReplace(path, aside) == 0) {
      entries_.push_back({path, aside});
      return;
    }
    if (errno != EEXIST) break;
  }
  throw std::system_error(errno, std::generic_category(),
                          "cannot move \"" + path + "\" aside to replace it");
}

void JobFiles::Commit() {
  for (const Entry& entry : entries_)
    if (!entry.aside.empty()) unlink(entry.aside.c_str());
  entries_.clear();
}

void JobFiles::RollBack() {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (it->aside.empty()) {
      unlink(it->path.c_str());
    } else if (rename(it->aside.c_str(), it->path.c_str()) != 0) {
      // The old file stays findable under its hidden name beside the place.
      continue;
    }
  }
  entries_.clear();
}

std::string JobFiles::MovedAside(const std::string& path) const {
  for (const Entry& entry : entries_)
    if (entry.path == path) return entry.aside;
  return {};
}

}  // namespace zun
