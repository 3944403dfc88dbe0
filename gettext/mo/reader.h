#pragma once
// Reading MO catalogues, in either byte order.
#include <string>
#include <string_view>

#include "common/error.h"
#include "gettext/mo/mo.h"

namespace lexivor::mo {

// Parses the bytes of an MO catalogue. Format errors read "gettext: " and the cause ("EOF",
// "unexpected EOF", "invalid magic number", "invalid version number", ...). No partial result.
velvane::Result<File> LoadData(std::string_view data);

// Reads the whole file and parses it with LoadData; a read error is returned unchanged.
velvane::Result<File> Load(const std::string& path);

}  // namespace lexivor::mo
