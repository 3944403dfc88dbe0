#pragma once
// Where velvane-config finds its installed data: paths relative to {bin}, the directory of its own
// program file.
#include <initializer_list>
#include <string>
#include <string_view>

namespace velvane {

// {bin}/../share/velvane/locale, or "" when the own program path could not be read (so that no
// catalogue is bound and every text shows untranslated).
std::string getLocaleDir();

// The join of {bin} and parts. {bin} is "." when the own program path could not be read, so the
// result is then relative to the working directory.
std::string relatePath(std::initializer_list<std::string_view> parts);

}  // namespace velvane
