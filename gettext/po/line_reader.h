#pragma once
// The PO reader's view of the text: a cursor that reads one line at a time and moves forward,
// apart from single steps back over the line just read. No list of lines is kept, so the memory
// a read takes does not grow with the number of lines.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lexivor::po {

// How a reading step ended. The end of the text is no failure: it completes the entry being read.
struct Status {
  enum Kind { Ok, EndOfText, InvalidLine, OverBudget };
  Kind kind = Ok;
  std::size_t line = 0;  // for InvalidLine: the line's index, counting from 0

  static Status ok() { return {}; }
  static Status end() { return {EndOfText, 0}; }
  static Status invalid(std::size_t line) { return {InvalidLine, line}; }
  // The read's budget could not cover what the step would keep.
  static Status overBudget() { return {OverBudget, 0}; }
  bool isOk() const { return kind == Ok; }
};

class lineReader {
 public:
  // Every carriage return is removed, wherever it stands; the rest is cut at every line feed. A
  // final line feed gives an empty last line; an empty text gives one empty line. A text without
  // carriage returns is only viewed, so it has to outlive the reader; one with them is copied
  // without them, and copyCost tells the bytes that copy takes.
  explicit lineReader(std::string_view text);
  lineReader(const lineReader&) = delete;
  lineReader& operator=(const lineReader&) = delete;

  static std::size_t copyCost(std::string_view text);

  // The line at the cursor, moving past it; nothing at the end of the text.
  std::optional<std::string_view> readLine();
  // Steps back over the line just read; only right after a readLine that gave a line.
  void unreadLine();
  std::optional<std::string_view> currentLine() const;
  // The cursor: the index of the line at it, counting from 0.
  std::size_t currentPos() const { return index_; }
  // Moves past every line that holds only Unicode white space; false when no line is left.
  bool skipBlankLine();

 private:
  struct cursor {
    std::size_t start = 0;  // where the line at the cursor begins; past the text at the end
    std::size_t end = 0;    // where it ends: its line feed, or the end of the text
  };

  cursor lineAt(std::size_t start) const;
  bool atEnd() const { return at_.start > text_.size(); }
  void advance();

  std::string copy_;
  std::string_view text_;
  cursor at_;
  cursor before_;  // the cursor before the last readLine, for unreadLine
  std::size_t index_ = 0;
};

}  // namespace lexivor::po
