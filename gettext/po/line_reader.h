#pragma once
// The PO reader's view of the text: prepared lines and a cursor that moves forward, apart from
// single steps back over the line just read.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexivor::po {

// How a reading step ended. The end of the text is no failure: it completes the entry being read.
struct Status {
  enum Kind { Ok, EndOfText, InvalidLine };
  Kind kind = Ok;
  std::size_t line = 0;  // for InvalidLine: the line's index, counting from 0

  static Status ok() { return {}; }
  static Status end() { return {EndOfText, 0}; }
  static Status invalid(std::size_t line) { return {InvalidLine, line}; }
  bool isOk() const { return kind == Ok; }
};

class lineReader {
 public:
  // Every carriage return is removed, wherever it stands; the rest is cut at every line feed. A
  // final line feed gives an empty last line; an empty text gives one empty line.
  explicit lineReader(std::string_view text);
  lineReader(const lineReader&) = delete;
  lineReader& operator=(const lineReader&) = delete;

  // The line at the cursor, moving past it; nothing at the end of the text.
  std::optional<std::string_view> readLine();
  // Steps back over the line just read.
  void unreadLine() { --pos_; }
  std::optional<std::string_view> currentLine() const;
  std::size_t currentPos() const { return pos_; }
  // Moves past every line that holds only Unicode white space; false when no line is left.
  bool skipBlankLine();

 private:
  std::string text_;
  std::vector<std::string_view> lines_;
  std::size_t pos_ = 0;
};

}  // namespace lexivor::po
