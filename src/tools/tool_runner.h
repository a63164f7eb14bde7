#pragma once

// The tool runner: argument strings, path values, the tools' fixed paths,
// the errors a run can end with, and running a tool to its end.
#include <string>

#include "tools/arg_string.h"
#include "tools/child_process.h"
#include "tools/tool_errors.h"
#include "tools/tool_paths.h"

namespace zun {

// Runs one tool to its end without an event loop: its error output is passed
// on to ours unchanged while it runs. Returns the standard output when asked
// to capture it. Throws as CheckRunResult does.
std::string RunToolBlocking(const std::string& program, const ArgString& args,
                            bool captureStdout = false);

}  // namespace zun
