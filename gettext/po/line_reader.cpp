/*
 * Splits a text into lines on demand. The constructor copies the text without carriage returns
 * only when it holds some. Each cursor is then found by searching for the next line feed. advance
 * moves forward one line, and unreadLine restores the single cursor saved before the last move.
 */
#include "gettext/po/line_reader.h"

#include <algorithm>

#include "gettext/unicode.h"

namespace lexivor::po {

std::size_t lineReader::copyCost(std::string_view text) {
  return text.find('\r') == std::string_view::npos ? 0 : text.size();
}

lineReader::lineReader(std::string_view text) : text_(text) {
  if (copyCost(text) != 0) {
    copy_.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(copy_),
                 [](char c) { return c != '\r'; });
    text_ = copy_;
  }
  at_ = lineAt(0);
}

lineReader::cursor lineReader::lineAt(std::size_t start) const {
  // A start past the text marks the end. For "a\n", the lines are [0,1) and then the empty line at
  // 2; the next start, 3, is past the end.
  if (start > text_.size()) return {start, start};
  const std::size_t lf = text_.find('\n', start);
  return {start, lf == std::string_view::npos ? text_.size() : lf};
}

void lineReader::advance() {
  before_ = at_;
  at_ = lineAt(at_.end + 1);
  ++index_;
}

std::optional<std::string_view> lineReader::readLine() {
  if (atEnd()) return std::nullopt;
  const std::string_view line = text_.substr(at_.start, at_.end - at_.start);
  advance();
  return line;
}

void lineReader::unreadLine() {
  at_ = before_;
  --index_;
}

std::optional<std::string_view> lineReader::currentLine() const {
  if (atEnd()) return std::nullopt;
  return text_.substr(at_.start, at_.end - at_.start);
}

bool lineReader::skipBlankLine() {
  while (!atEnd() && IsBlank(text_.substr(at_.start, at_.end - at_.start))) advance();
  return !atEnd();
}

}  // namespace lexivor::po
