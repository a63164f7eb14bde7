#pragma once

#include <string>

namespace zun {

// From the last "." to the end, dot included, when no "/" or "\" follows it;
// empty otherwise. Letter case is kept.
std::string ExtensionOf(const std::string& path);

// Everything up to and including the last "/"; empty when there is none.
std::string DirectoryOf(const std::string& path);

// The name after the last "/" without the extension that ExtensionOf finds:
// the whole name without one; empty when the name is nothing but an extension
// (".wav"). DirectoryOf + BaseNameOf + suffix is how derived names are made.
std::string BaseNameOf(const std::string& path);

// True when both name one file: the same device and inode where both exist,
// the same normalised absolute path otherwise. An empty path names no file.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace zun
