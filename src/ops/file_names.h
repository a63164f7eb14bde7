#pragma once

#include <string>

namespace zun {

// From the last "." to the end, dot included, when no "/" or "\" follows it;
// empty otherwise. Letter case is kept.
std::string ExtensionOf(const std::string& path);

// Everything up to and including the last "/"; empty when there is none.
std::string DirectoryOf(const std::string& path);

// The name after the last "/" without its last extension: the whole name
// without a "."; empty when its only "." is its first character.
std::string BaseNameOf(const std::string& path);

// True when both name one file: the same device and inode where both exist,
// the same normalised absolute path otherwise.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace zun
