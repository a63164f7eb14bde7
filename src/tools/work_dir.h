#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace zun {

using EnvLookup = std::function<const char*(const char*)>;

// The first of TEMP, TMP and TMPDIR that is set and not empty, else "/tmp/";
// always ending with "/" (or the backslash it already ended with).
std::string SystemTempDir(const EnvLookup& getenv);
std::string SystemTempDir();

// Local time as 14 digits, yyyymmddhhnnss.
std::string TimeStamp(std::time_t when);

// systemTemp + "/" + "ZunVideoTools_" + stamp + "/" (the double slash is kept).
std::string WorkDirPath(const std::string& systemTemp, const std::string& stamp);

// True when nobody but us (or root) can rename or replace what we put in the
// directory: it is owned by us or root, and only its owner can write to it
// unless it has the sticky bit.
bool IsSafeTempDir(const std::string& dir);

// Where the work directory goes: `systemTemp` when it is safe; otherwise
// $XDG_RUNTIME_DIR when it is ours and private, else a private folder under
// the user's cache directory (created). Ends with "/"; `systemTemp` itself
// when none of them can be had.
std::string SafeTempBase(const std::string& systemTemp, const EnvLookup& getenv);
std::string SafeTempBase(const std::string& systemTemp);

// Creates the work directory privately (mode 0700) and returns the path to use.
// When `path` exists already (another copy started in the same second, or
// something planted there), a fresh private one with the same prefix is made
// beside it. When nothing can be created, `path` is returned unchanged.
std::string CreateWorkDir(const std::string& path);

// What makes the work directory the one made at start: a swapped or
// recreated directory has another inode.
struct WorkDirIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool operator==(const WorkDirIdentity&) const = default;
};

// Takes `path` as this run's work directory: when it is a real directory of
// ours, it is made private (mode 0700) and its identity returned; nothing
// otherwise (missing, a link, someone else's).
std::optional<WorkDirIdentity> AdoptWorkDir(const std::string& path);

// The identity of `path` when it is a real directory (not a symbolic link),
// ours, with mode 0700; nothing otherwise.
std::optional<WorkDirIdentity> PrivateWorkDirIdentity(const std::string& path);

// Removes the directory only when it is empty; failures are ignored.
void RemoveWorkDirIfEmpty(const std::string& path);

}  // namespace zun
