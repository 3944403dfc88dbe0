#pragma once
// Lines that the MO and PO text forms share: the key lines of a header entry ("Key: value\n"
// inside double quotes) and the keyword lines of a message entry.
#include <cstddef>
#include <string>
#include <string_view>

#include "gettext/header.h"
#include "gettext/po/text_form.h"

namespace lexivor {

enum class HeaderLineStyle {
  // The MO listing: keys and values written as they are, the eleven fixed keys without
  // Plural-Forms. The listing is for people to read, not for a reader to take back.
  Plain,
  // The PO header entry: keys and values escaped like message texts (a line end as \n), so the
  // entry stays readable whatever a value holds, and Plural-Forms written when it has a value so
  // that a catalogue read and written back keeps its plural rule.
  Po,
};

// Appends one line per header key to `out`: the fixed keys in their order (MIME-Version,
// Plural-Forms and X-Generator only when not empty), then UnknowFields by key.
void AppendHeaderLines(std::string& out, const HeaderFields& h, HeaderLineStyle style);

// Appends the keyword lines of a message (MO or PO record): msgctxt when not empty, msgid,
// msgid_plural when not empty, msgstr when not empty or when there are no msgstr[n] lines (an
// entry without any msgstr line is no PO entry for other tools), then msgstr[n] for every
// element, empty ones included.
template <class Msg>
void AppendEntryLines(std::string& out, const Msg& m) {
  if (!m.MsgContext.empty()) out += "msgctxt " + po::encodePoString(m.MsgContext);
  out += "msgid " + po::encodePoString(m.MsgId);
  if (!m.MsgIdPlural.empty()) out += "msgid_plural " + po::encodePoString(m.MsgIdPlural);
  if (!m.MsgStr.empty() || m.MsgStrPlural.empty()) out += "msgstr " + po::encodePoString(m.MsgStr);
  for (std::size_t n = 0; n < m.MsgStrPlural.size(); ++n) {
    out += "msgstr[" + std::to_string(n) + "] " + po::encodePoString(m.MsgStrPlural[n]);
  }
}

}  // namespace lexivor
