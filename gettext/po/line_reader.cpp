#include "gettext/po/line_reader.h"

#include "gettext/unicode.h"

namespace lexivor::po {

lineReader::lineReader(std::string_view text) {
  text_.reserve(text.size());
  for (char c : text) {
    if (c != '\r') text_.push_back(c);
  }
  std::string_view rest = text_;
  for (;;) {
    size_t lf = rest.find('\n');
    lines_.push_back(rest.substr(0, lf));
    if (lf == std::string_view::npos) break;
    rest.remove_prefix(lf + 1);
  }
}

std::optional<std::string_view> lineReader::readLine() {
  if (pos_ >= lines_.size()) return std::nullopt;
  return lines_[pos_++];
}

std::optional<std::string_view> lineReader::currentLine() const {
  if (pos_ >= lines_.size()) return std::nullopt;
  return lines_[pos_];
}

bool lineReader::skipBlankLine() {
  while (pos_ < lines_.size() && IsBlank(lines_[pos_])) ++pos_;
  return pos_ < lines_.size();
}

}  // namespace lexivor::po
