#pragma once

#include <ctime>
#include <functional>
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

// Creates the work directory privately (mode 0700) and returns the path to use.
// An existing directory is used only when it is a real directory of ours that
// nobody else can write; otherwise a fresh private one with the same prefix is
// made beside it. When nothing can be created, `path` is returned unchanged.
std::string CreateWorkDir(const std::string& path);

// Removes the directory only when it is empty; failures are ignored.
void RemoveWorkDirIfEmpty(const std::string& path);

}  // namespace zun
