#pragma once
// Reads a whole file into memory; the error is the file system's, without any format prefix.
#include <string>

#include "common/error.h"

namespace lexivor {

// The whole file in one buffer of the caller's, filled by reads: nothing is mapped, so what the
// file holds later, truncated or overwritten in place, does not touch the bytes read.
// Errors read "open PATH: TEXT" or "read PATH: TEXT", TEXT being the platform's errno text.
velvane::Result<std::string> ReadWholeFile(const std::string& path);

}  // namespace lexivor
