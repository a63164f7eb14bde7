#pragma once

#include <stdexcept>
#include <string>

namespace zun {

// The tool could not be started (-1, 127), or a signal ended it (minus the
// signal number, minus signal + 128 when a core was dumped).
class ToolStartError : public std::runtime_error {
 public:
  ToolStartError(std::string program, int code);
  const std::string& program() const { return program_; }
  int code() const { return code_; }

 private:
  std::string program_;
  int code_;
};

// The tool started and ended by itself with a non-zero exit status.
class ToolFailedError : public std::runtime_error {
 public:
  ToolFailedError(std::string program, int status, std::string lastLines);
  const std::string& program() const { return program_; }
  int status() const { return status_; }
  // The last lines the tool wrote to its error output, progress lines left out.
  const std::string& lastLines() const { return lastLines_; }

 private:
  std::string program_;
  int status_;
  std::string lastLines_;
};

// The user cancelled the run; the tool has been stopped and reaped.
class ToolCancelled : public std::runtime_error {
 public:
  explicit ToolCancelled(std::string program);
  const std::string& program() const { return program_; }

 private:
  std::string program_;
};

}  // namespace zun
