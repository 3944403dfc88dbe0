#pragma once
// PO text of the catalogue records: the whole file, the header entry, a message entry and a
// comment block, and the order in which a file writes its messages. Nothing here fails, and
// nothing given is changed.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "gettext/po/po.h"

namespace lexivor::po {

// The quoted form of a message text, ending with a line end: one quoted line per line of the
// text (a line end written as \n at the end of its line), no wrapping, tab, double quote and
// backslash escaped, each byte that begins no valid UTF-8 sequence written as U+FFFD.
std::string encodePoString(std::string_view text);

// The quoted form of a previous value (#| msgctxt, #| msgid), without the final line end: one
// quoted string, or for a text with line ends "" followed by one "#| " line per piece.
std::string encodeCommentPoString(std::string_view text);

// The comment block; empty when no line applies. StartLine is not written.
std::string String(const Comment& c);

// The message entry, comment block first; it ends with the line end of its last quoted line.
std::string String(const Message& m);

// The header entry, comment block first, then msgid "", msgstr "" and one line per header key.
std::string String(const Header& h);

// The whole file: the header entry and each message in the message order, each followed by an
// empty line. The file's own message list keeps its order.
std::string Data(const File& f);

// The same bytes as Data.
std::string String(const File& f);

// The comment order: by StartLine when either is set; otherwise fewer references first, then the
// references pair by pair (file name byte-wise, then line).
bool less(const Comment& a, const Comment& b);

// The message order over a list of messages: comment order, then MsgContext, MsgId and
// MsgIdPlural byte-wise. Messages equal in all four keys are equal.
struct byMessages {
  std::span<Message> messages;

  std::size_t Len() const { return messages.size(); }
  bool Less(std::size_t i, std::size_t j) const;
  void Swap(std::size_t i, std::size_t j);
};

}  // namespace lexivor::po
