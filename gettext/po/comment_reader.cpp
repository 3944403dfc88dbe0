#include "gettext/po/comment_reader.h"

#include <cstdint>
#include <limits>

#include "gettext/budget_vector.h"
#include "gettext/po/decode.h"
#include "gettext/po/patterns.h"
#include "gettext/unicode.h"

namespace lexivor::po {

namespace {

bool isTranslatorLine(std::string_view line) {
  if (line.empty() || line[0] != '#') return false;
  if (line.size() == 1) return true;
  char second = line[1];
  return second != ',' && second != '.' && second != ':' && second != '|';
}

bool startsWith2(std::string_view line, char second) {
  return line.size() >= 2 && line[0] == '#' && line[1] == second;
}

// A decimal number with an optional sign; 0 when the text is no such number, the nearest limit
// when it is out of range.
std::int64_t parseLineNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  std::int64_t value = 0;
  bool overflow = false;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    int digit = c - '0';
    // Accumulate towards the sign so that the smallest value fits.
    if (!overflow) {
      if (negative) {
        if (value < (std::numeric_limits<std::int64_t>::min() + digit) / 10) {
          overflow = true;
        } else {
          value = value * 10 - digit;
        }
      } else if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
        overflow = true;
      } else {
        value = value * 10 + digit;
      }
    }
  }
  if (overflow) {
    return negative ? std::numeric_limits<std::int64_t>::min()
                    : std::numeric_limits<std::int64_t>::max();
  }
  return value;
}

// Appends text to a comment of lines, charging the bytes it adds first.
bool appendLine(std::string& to, std::string_view text, Budget& budget) {
  if (!budget.Take(text.size() + 1)) return false;
  if (!to.empty()) to.push_back('\n');
  to.append(text);
  return true;
}

// Reads lines while isKind holds for them, handing each to take; steps back over the first
// line that is not of the kind. Take gives false when the budget cannot cover what it keeps.
template <class IsKind, class Take>
Status readKind(lineReader& r, IsKind isKind, Take take) {
  for (;;) {
    auto line = r.readLine();
    if (!line) return Status::end();
    if (!isKind(*line)) {
      r.unreadLine();
      return Status::ok();
    }
    if (!take(*line)) return Status::overBudget();
  }
}

Status readTranslatorComment(Comment& c, lineReader& r, Budget& budget) {
  return readKind(r, isTranslatorLine, [&](std::string_view line) {
    return appendLine(c.TranslatorComment, TrimSpace(line.substr(1)), budget);
  });
}

Status readExtractedComment(Comment& c, lineReader& r, Budget& budget) {
  return readKind(
      r, [](std::string_view line) { return startsWith2(line, '.'); },
      [&](std::string_view line) {
        return appendLine(c.ExtractedComment, TrimSpace(line.substr(2)), budget);
      });
}

// Each list element is charged with the list's growth and its text's bytes: a line of only
// spaces or commas makes one element per byte, each many times its size.
Status readReferenceComment(Comment& c, lineReader& r, Budget& budget) {
  return readKind(
      r, [](std::string_view line) { return startsWith2(line, ':'); },
      [&](std::string_view line) {
        std::string_view rest = TrimSpace(line.substr(2));
        // Cut at every single space: two spaces in a row give an empty piece, tabs cut nothing.
        for (;;) {
          size_t sp = rest.find(' ');
          std::string_view piece = rest.substr(0, sp);
          size_t colon = piece.find(':');
          if (colon != std::string_view::npos && colon > 0) {
            const std::string_view file = TrimSpace(piece.substr(0, colon));
            if (!ReserveOneMore(c.ReferenceFile, budget) ||
                !ReserveOneMore(c.ReferenceLine, budget) || !budget.Take(file.size())) {
              return false;
            }
            c.ReferenceFile.emplace_back(file);
            c.ReferenceLine.push_back(parseLineNumber(TrimSpace(piece.substr(colon + 1))));
          }
          if (sp == std::string_view::npos) return true;
          rest.remove_prefix(sp + 1);
        }
      });
}

Status readFlagsComment(Comment& c, lineReader& r, Budget& budget) {
  return readKind(
      r, [](std::string_view line) { return startsWith2(line, ','); },
      [&](std::string_view line) {
        std::string_view rest = TrimSpace(line.substr(2));
        for (;;) {
          size_t comma = rest.find(',');
          const std::string_view flag = TrimSpace(rest.substr(0, comma));
          if (!ReserveOneMore(c.Flags, budget) || !budget.Take(flag.size())) return false;
          c.Flags.emplace_back(flag);
          if (comma == std::string_view::npos) return true;
          rest.remove_prefix(comma + 1);
        }
      });
}

Status readPrevious(lineReader& r, Pattern p, std::string& field, Budget& budget) {
  auto line = r.currentLine();
  if (!line) return Status::end();
  if (!Matches(p, *line)) return Status::ok();
  return readString(r, Pattern::PrevString, field, budget);
}

Status readPrevMsgContext(Comment& c, lineReader& r, Budget& budget) {
  return readPrevious(r, Pattern::PrevMsgContext, c.PrevMsgContext, budget);
}

Status readPrevMsgId(Comment& c, lineReader& r, Budget& budget) {
  return readPrevious(r, Pattern::PrevMsgId, c.PrevMsgId, budget);
}

}  // namespace

Status readPoComment(Comment& c, lineReader& r, Budget& budget) {
  c = Comment{};
  if (!r.skipBlankLine()) return Status::end();
  const size_t start = r.currentPos();
  c.StartLine = static_cast<std::int64_t>(start) + 1;
  for (;;) {
    auto line = r.currentLine();
    if (!line) break;  // at least one line of the block was read
    if (line->empty() || (*line)[0] != '#') break;
    const size_t before = r.currentPos();
    Status st = readTranslatorComment(c, r, budget);
    if (st.isOk()) st = readExtractedComment(c, r, budget);
    if (st.isOk()) st = readReferenceComment(c, r, budget);
    if (st.isOk()) st = readFlagsComment(c, r, budget);
    if (st.isOk()) st = readPrevMsgContext(c, r, budget);
    if (st.isOk()) st = readPrevMsgId(c, r, budget);
    if (st.kind == Status::EndOfText) break;
    if (st.kind == Status::OverBudget) return st;
    // A pass that read nothing stands on a "#|" line of no known shape.
    if (r.currentPos() == before) return Status::invalid(before);
  }
  return Status::ok();
}

}  // namespace lexivor::po
