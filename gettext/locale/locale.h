#pragma once
// The user's locale, as the system's `locale` command prints it.
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"

namespace lexivor {

// Runs name (found on PATH) with args, standard input from the null device and standard error
// dropped, and gives all it wrote to standard output. A command that is missing, cannot start,
// exits with a non-zero status or is ended by a signal gives the run's error; its output is then
// dropped.
velvane::Result<std::string> getCommandOutput(std::string_view name, std::vector<std::string> args);

// The locale name from one run of `locale`: the first output line "name=value" whose value, cut
// at a second "=" and stripped of every double quote at its ends, is neither empty nor "C",
// cut before its first "." (so a value starting with "." gives the empty name). The run's error is
// passed on unchanged; no usable line gives "unable to locale locale".
velvane::Result<std::string> DetectLocale();

// DetectLocale's reading of an output, apart from running the command.
velvane::Result<std::string> localeFromOutput(std::string_view output);

}  // namespace lexivor
