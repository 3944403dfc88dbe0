/*
 * Builds the text forms of MO records: the File listing writes a version line, the header through
 * String(Header), then each message raw; the header and message forms reuse the shared PO line
 * writers.
 */
#include "gettext/mo/text_form.h"

#include "gettext/po/entry_lines.h"
#include "gettext/po/text_form.h"

namespace lexivor::mo {

std::string encodePoString(std::string_view text) { return po::encodePoString(text); }

std::string String(const File& f) {
  std::string out =
      "# version: " + std::to_string(f.MajorVersion) + "." + std::to_string(f.MinorVersion) + "\n";
  out += String(f.MimeHeader);
  // Header lines already end in a line feed, so this gives the two empty lines.
  out += "\n\n";
  for (const Message& m : f.Messages) {
    out += "msgid \"";
    out += m.MsgId;
    out += "\"\nmsgstr \"";
    out += m.MsgStr;
    out += "\"\n\n";
  }
  return out;
}

std::string String(const Header& h) {
  std::string out = "msgid \"\"\nmsgstr \"\"\n";
  AppendHeaderLines(out, h, HeaderLineStyle::Plain);
  return out;
}

std::string String(const Message& m) {
  std::string out;
  AppendEntryLines(out, m);
  return out;
}

}  // namespace lexivor::mo
