/*
 * Builds each tool error's message from the program name and its code, status or reason, and keeps
 * those values for callers to read separately.
 */
#include "tools/tool_errors.h"

namespace zun {

ToolStartError::ToolStartError(std::string program, int code)
    : std::runtime_error("Failed to execute \"" + program + "\", error code: " + std::to_string(code)),
      program_(std::move(program)),
      code_(code) {}

// A non-empty reason replaces the exit-status wording, so the status then shows only through
// status().
ToolFailedError::ToolFailedError(std::string program, int status, std::string lastLines,
                                 std::string reason)
    : std::runtime_error("\"" + program + "\" " +
                         (reason.empty() ? "failed with exit status " + std::to_string(status)
                                         : reason)),
      program_(std::move(program)),
      status_(status),
      lastLines_(std::move(lastLines)),
      reason_(std::move(reason)) {}

ToolCancelled::ToolCancelled(std::string program)
    : std::runtime_error("\"" + program + "\" was cancelled"), program_(std::move(program)) {}

}  // namespace zun
