#pragma once
// Reads a whole file into memory; the error is the file system's, without any format prefix.
#include <string>

#include "common/error.h"
#include "gettext/shared_bytes.h"

namespace lexivor {

// Errors read "open PATH: TEXT" or "read PATH: TEXT", TEXT being the platform's errno text.
velvane::Result<std::string> ReadWholeFile(const std::string& path);

// The whole file, mapped read-only when it is a regular file that is not empty (nothing is
// copied, and only the pages that are read are ever loaded), else read like ReadWholeFile.
// Errors as ReadWholeFile's. The mapping lasts as long as a copy of the owner does; a file that
// is replaced (renamed over) meanwhile does not change it.
velvane::Result<SharedBytes> MapWholeFile(const std::string& path);

}  // namespace lexivor
