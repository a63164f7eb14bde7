#pragma once

#include <string>
#include <vector>

namespace zun {

// The files a job writes, so that every ending leaves the user's files either
// as they were or replaced by a whole result (QSaveFile's habit): a file that
// a step is about to write over is first moved aside in its own folder, and
// only a job that succeeded lets the old one go.
class JobFiles {
 public:
  JobFiles() = default;
  JobFiles(const JobFiles&) = delete;
  JobFiles& operator=(const JobFiles&) = delete;

  // Just before a step writes `path`: an existing file there is moved aside
  // under a hidden name beside it (".name.zun-old-XXXXXX"); what is not a
  // file (a device, a pipe) is left alone and not recorded. Throws
  // std::system_error when it cannot be moved; nothing has changed then.
  void BeforeWrite(const std::string& path);

  // The job succeeded: the moved-aside files are deleted.
  void Commit();
  // The job failed or was cancelled: what it wrote is deleted and the old
  // files come back under their names.
  void RollBack();

  // Where the old file of `path` waits while the job runs; empty when none.
  std::string MovedAside(const std::string& path) const;
  bool empty() const { return entries_.empty(); }

 private:
  struct Entry {
    std::string path;
    std::string aside;  // empty: the job created the file
  };
  std::vector<Entry> entries_;
};

// The hidden name prefix of a moved-aside file for `path`: ".name.zun-old-".
std::string MovedAsidePrefix(const std::string& path);

}  // namespace zun
