#pragma once
#include <string_view>

namespace velvane {

// Writes "YYYY/MM/DD HH:MM:SS " (local time), the text and a line feed to standard error in one
// write, so lines from several threads never mix.
void LogLine(std::string_view text);

}  // namespace velvane
