#pragma once
// Reading PO catalogues: the subset of GNU gettext's text form that the library understands.
// Obsolete entries ("#~") read as translator comments, strings know the escapes \\, \n and \t
// only, entries are never merged, and no character-set conversion happens: every text holds the
// file's bytes.
#include <string>
#include <string_view>

#include "common/error.h"
#include "gettext/budget.h"
#include "gettext/po/po.h"

namespace lexivor::po {

// Reads the whole file and parses it with LoadData. A file that cannot be read gives the file
// system's error unchanged.
velvane::Result<File> Load(const std::string& path);

// Parses a PO text. The first line that the reader cannot place stops the whole read with
// "gettext: line N, invalid line", N being the line's index counted from 0; nothing read before
// it is returned.
velvane::Result<File> LoadData(std::string_view data, Budget& budget);
velvane::Result<File> LoadData(std::string_view data);

}  // namespace lexivor::po
