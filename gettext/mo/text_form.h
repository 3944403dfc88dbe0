#pragma once
// Text of the MO catalogue records: a compact listing of the whole file, the header entry and a
// message entry in PO form. Nothing here fails, and nothing given is changed.
#include <string>
#include <string_view>

#include "gettext/mo/mo.h"

namespace lexivor::mo {

// The quoted form of a message text, the same as po::encodePoString.
std::string encodePoString(std::string_view text);

// The listing: "# version: MAJOR.MINOR", the header entry and two empty lines, then each message
// as its msgid and msgstr written as they are (no escapes, no context or plural) and an empty line.
std::string String(const File& f);

// The header entry: msgid "", msgstr "" and one plain line per header key.
std::string String(const Header& h);

// The message entry: msgctxt, msgid, msgid_plural, msgstr and msgstr[n] lines, as applicable.
std::string String(const Message& m);

}  // namespace lexivor::mo
