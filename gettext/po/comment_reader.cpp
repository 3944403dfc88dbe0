#include "gettext/po/comment_reader.h"

#include <cstdint>
#include <limits>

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

void appendLine(std::string& to, std::string_view text) {
  if (!to.empty()) to.push_back('\n');
  to.append(text);
}

// Reads lines while isKind holds for them, handing each to take; steps back over the first
// line that is not of the kind.
template <class IsKind, class Take>
Status readKind(lineReader& r, IsKind isKind, Take take) {
  for (;;) {
    auto line = r.readLine();
    if (!line) return Status::end();
    if (!isKind(*line)) {
      r.unreadLine();
      return Status::ok();
    }
    take(*line);
  }
}

Status readTranslatorComment(Comment& c, lineReader& r) {
  return readKind(r, isTranslatorLine, [&](std::string_view line) {
    appendLine(c.TranslatorComment, TrimSpace(line.substr(1)));
  });
}

Status readExtractedComment(Comment& c, lineReader& r) {
  return readKind(
      r, [](std::string_view line) { return startsWith2(line, '.'); },
      [&](std::string_view line) { appendLine(c.ExtractedComment, TrimSpace(line.substr(2))); });
}

Status readReferenceComment(Comment& c, lineReader& r) {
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
            c.ReferenceFile.emplace_back(TrimSpace(piece.substr(0, colon)));
            c.ReferenceLine.push_back(parseLineNumber(TrimSpace(piece.substr(colon + 1))));
          }
          if (sp == std::string_view::npos) break;
          rest.remove_prefix(sp + 1);
        }
      });
}

Status readFlagsComment(Comment& c, lineReader& r) {
  return readKind(
      r, [](std::string_view line) { return startsWith2(line, ','); },
      [&](std::string_view line) {
        std::string_view rest = TrimSpace(line.substr(2));
        for (;;) {
          size_t comma = rest.find(',');
          c.Flags.emplace_back(TrimSpace(rest.substr(0, comma)));
          if (comma == std::string_view::npos) break;
          rest.remove_prefix(comma + 1);
        }
      });
}

// The line at the cursor decoded, then every following "#|" quoted line appended.
Status readString(lineReader& r, std::string& out) {
  out = decodePoString(*r.readLine());
  for (;;) {
    auto line = r.readLine();
    if (!line) return Status::end();
    if (!Matches(Pattern::PrevString, *line)) {
      r.unreadLine();
      return Status::ok();
    }
    out += decodePoString(*line);
  }
}

Status readPrevious(lineReader& r, Pattern p, std::string& field) {
  auto line = r.currentLine();
  if (!line) return Status::end();
  if (!Matches(p, *line)) return Status::ok();
  return readString(r, field);
}

Status readPrevMsgContext(Comment& c, lineReader& r) {
  return readPrevious(r, Pattern::PrevMsgContext, c.PrevMsgContext);
}

Status readPrevMsgId(Comment& c, lineReader& r) {
  return readPrevious(r, Pattern::PrevMsgId, c.PrevMsgId);
}

}  // namespace

Status readPoComment(Comment& c, lineReader& r) {
  c = Comment{};
  if (!r.skipBlankLine()) return Status::end();
  const size_t start = r.currentPos();
  c.StartLine = static_cast<std::int64_t>(start) + 1;
  for (;;) {
    auto line = r.currentLine();
    if (!line) break;  // at least one line of the block was read
    if (line->empty() || (*line)[0] != '#') break;
    const size_t before = r.currentPos();
    Status st = readTranslatorComment(c, r);
    if (st.isOk()) st = readExtractedComment(c, r);
    if (st.isOk()) st = readReferenceComment(c, r);
    if (st.isOk()) st = readFlagsComment(c, r);
    if (st.isOk()) st = readPrevMsgContext(c, r);
    if (st.isOk()) st = readPrevMsgId(c, r);
    if (st.kind == Status::EndOfText) break;
    // A pass that read nothing stands on a "#|" line of no known shape.
    if (r.currentPos() == before) return Status::invalid(before);
  }
  return Status::ok();
}

}  // namespace lexivor::po
