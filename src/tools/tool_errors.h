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

// The tool started and ended by itself with a non-zero exit status, or said
// that it failed (`reason`, then, and any status).
class ToolFailedError : public std::runtime_error {
 public:
  ToolFailedError(std::string program, int status, std::string lastLines,
                  std::string reason = {});
  const std::string& program() const { return program_; }
  int status() const { return status_; }
  // The lines of its error output that tell why, most telling first.
  const std::string& lastLines() const { return lastLines_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string program_;
  int status_;
  std::string lastLines_;
  std::string reason_;
};

// The tools ended well but the result is not what the job promised: a file
// missing, empty or cut short. The message says what was expected and found.
class ResultError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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
