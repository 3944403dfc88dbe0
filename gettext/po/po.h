#pragma once
// Records of a text (PO) catalogue.
#include <cstdint>
#include <string>
#include <vector>

#include "gettext/header.h"

namespace lexivor::po {

// The comment block in front of an entry.
struct Comment {
  std::int64_t StartLine = 0;               // first non-blank line of the entry, counting from 1
  std::string TranslatorComment;            // "# ..." lines, joined by line feeds
  std::string ExtractedComment;             // "#. ..." lines, joined by line feeds
  std::vector<std::string> ReferenceFile;   // "#: file:line", one element per reference
  std::vector<std::int64_t> ReferenceLine;  // the line of each ReferenceFile element
  std::vector<std::string> Flags;           // "#, a, b"
  std::string PrevMsgContext;               // "#| msgctxt ..."
  std::string PrevMsgId;                    // "#| msgid ..."

  bool operator==(const Comment&) const = default;
};

// One entry with its comment block.
struct Message : Comment {
  std::string MsgContext;
  std::string MsgId;
  std::string MsgIdPlural;
  std::string MsgStr;
  std::vector<std::string> MsgStrPlural;

  bool operator==(const Message&) const = default;
};

// The header entry's comment block and fields.
struct Header : Comment, HeaderFields {
  // When msg.MsgId is empty and msg.MsgStr is not: parses msg.MsgStr into the fields, then
  // replaces this header's comment with msg's. Otherwise leaves the header as it is. Given a
  // budget, the header lines (see ParseHeaderText) and the comment's copy are charged first;
  // false when it cannot cover them, with the header half parsed.
  bool parseHeader(const Message& msg, Budget* budget = nullptr);

  bool operator==(const Header&) const = default;
};

// One loaded PO catalogue: the header and every other entry in the order of the text.
struct File {
  Header MimeHeader;
  std::vector<Message> Messages;

  bool operator==(const File&) const = default;
};

// The reader (Load, LoadData) is declared in gettext/po/reader.h.

}  // namespace lexivor::po
