#include "ops/file_names.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace zun {

namespace {

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Symlinks in the existing part are resolved where possible, so two spellings
// of a file that is yet to be written still compare equal.
std::filesystem::path Normalised(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  if (ec) p = path;
  if (fs::path resolved = fs::weakly_canonical(p, ec); !ec) p = resolved;
  p = p.lexically_normal();
  // "/a/b/" and "/a/b" are the same place.
  while (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
  return p;
}

}  // namespace

std::string ExtensionOf(const std::string& path) {
  const auto dot = path.rfind('.');
  if (dot == std::string::npos) return {};
  if (path.find_first_of("/\\", dot + 1) != std::string::npos) return {};
  return path.substr(dot);
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseNameOf(const std::string& path) {
  const std::string name = NameOf(path);
  return name.substr(0, name.size() - ExtensionOf(name).size());
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return Normalised(a) == Normalised(b);
}

}  // namespace zun
