#pragma once
// File paths are formed by joining elements with "/" and cleaning the result lexically.
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/error.h"

namespace velvane {

// Lexical cleaning: repeated separators collapse, "." elements go, ".." removes the element before
// it (at the root it stays at the root; at the start of a relative path it is kept), and no
// trailing separator remains. An empty result is ".".
std::string CleanPath(std::string_view path);

// Joins the non-empty elements with "/" and cleans the result; all elements empty gives "".
std::string JoinPath(std::initializer_list<std::string_view> elems);

// The directory part of a path, cleaned: "." for a path without a separator or an empty one.
std::string DirName(std::string_view path);

// The value of HOME, asked for afresh; unset or empty gives "$HOME is not defined".
Result<std::string> HomeDir();

// The running program's own file (/proc/self/exe, links resolved), read once at the first call;
// call it early in main. On failure every call gets the read's error.
const Result<std::string>& OwnProgramPath();

// {bin}: the directory of the own program path, "." when that path could not be read.
std::string BinDir();

}  // namespace velvane
