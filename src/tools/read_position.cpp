/*
 * Measures how far a process has read a file. Among the process's descriptors under /proc/PID/fd,
 * it finds the one that resolves to the file's device and inode, then reads that descriptor's
 * offset from /proc/PID/fdinfo. Read keeps the process and descriptor it found in pid_ and fd_ and
 * checks them first on the next call. Only when they no longer match does it scan each listed
 * process in order.
 */
#include "tools/read_position.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>

namespace zun {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string FdPath(pid_t pid, int fd) {
  return "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
}

// The "pos:" line of /proc/PID/fdinfo/FD.
std::optional<std::int64_t> DescriptorPosition(pid_t pid, int fd) {
  std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(fd));
  for (std::string line; std::getline(info, line);) {
    if (!line.starts_with("pos:")) continue;
    // The value follows "pos:" after any tabs or spaces, so "pos:\t4096" gives 4096; a field that
    // is not a number yields nothing.
    std::size_t start = line.find_first_not_of(" \t", 4);
    if (start == std::string::npos) return std::nullopt;
    std::int64_t value = 0;
    if (std::from_chars(line.data() + start, line.data() + line.size(), value).ec != std::errc())
      return std::nullopt;
    return value;
  }
  return std::nullopt;
}

// The first of the process's descriptors that is open on `file`.
int FindDescriptor(pid_t pid, const struct stat& file) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
  DIR* fds = opendir(dir.c_str());
  if (!fds) return -1;
  int found = -1;
  while (const dirent* entry = readdir(fds)) {
    int fd = -1;
    const char* name = entry->d_name;
    const char* end = name + std::char_traits<char>::length(name);
    // The entries "." and ".." are not numbers and are skipped here.
    if (std::from_chars(name, end, fd).ec != std::errc() || fd < 0) continue;
    struct stat target {};
    // stat through the /proc link follows it to the open file, so a file reached by another name
    // still matches by device and inode.
    if (stat(FdPath(pid, fd).c_str(), &target) == 0 && SameFile(target, file)) {
      found = fd;
      break;
    }
  }
  closedir(fds);
  return found;
}

}  // namespace

std::optional<ReadPosition::Reading> ReadPosition::Read(const std::vector<pid_t>& processes) {
  struct stat file {};
  // Only a regular file has a size the position can be measured against.
  if (stat(file_.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return std::nullopt;
  // The descriptor found last time, if its process is still one to watch
  // and it still points at the file.
  if (pid_ > 0 && std::find(processes.begin(), processes.end(), pid_) == processes.end()) pid_ = -1;
  if (pid_ > 0) {
    struct stat target {};
    if (stat(FdPath(pid_, fd_).c_str(), &target) != 0 || !SameFile(target, file)) pid_ = -1;
  }
  if (pid_ <= 0) {
    for (pid_t pid : processes) {
      const int fd = FindDescriptor(pid, file);
      if (fd < 0) continue;
      pid_ = pid;
      fd_ = fd;
      break;
    }
  }
  if (pid_ <= 0) return std::nullopt;
  const auto position = DescriptorPosition(pid_, fd_);
  if (!position) return std::nullopt;
  return Reading{*position, static_cast<std::int64_t>(file.st_size)};
}

}  // namespace zun
