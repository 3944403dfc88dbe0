#pragma once
// Reading MO catalogues, in either byte order.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/error.h"
#include "gettext/mo/mo.h"

namespace lexivor::mo {

// One entry as the parser splits it, every text a view. The views point into the parsed data,
// except when the entry's msgid or translation string runs past the end of the data: then its
// zero-padded bytes are built in a buffer of the parser's, and Transient says that the views are
// valid during the visitor's call only.
struct MessageView {
  // The entry's lookup key, laid out in one piece as the msgid string holds it: the context, one
  // byte 0x04 and the msgid, or the msgid alone when the context is empty.
  std::string_view Key;
  std::string_view MsgContext;
  std::string_view MsgId;
  std::string_view MsgIdPlural;
  // The translation string whole. For a Plural entry it holds the forms separated by 0x00 bytes
  // (see ForEachForm); such an entry's MsgStr record field is empty.
  std::string_view MsgStr;
  // The msgid string held a 0x00 byte: the entry has plural forms, even when MsgIdPlural is empty.
  bool Plural = false;
  bool Transient = false;
};

// Receives what the parser reads, in table order.
class EntryVisitor {
 public:
  // Called once before the first entry with the number of entries of the tables (header entries
  // included); both tables are known to lie in the data by then.
  virtual void Start(std::uint32_t count) = 0;
  // Called for each entry whose msgid string is not empty.
  virtual void Entry(const MessageView& entry) = 0;

 protected:
  ~EntryVisitor() = default;
};

// Calls fn with each plural form of a translation string: the pieces between 0x00 bytes, empty
// ones kept, so k zero bytes give k + 1 forms and an empty string one empty form.
template <class Fn>
void ForEachForm(std::string_view str, Fn&& fn) {
  for (;;) {
    const auto z = str.find('\0');
    fn(str.substr(0, z));
    if (z == std::string_view::npos) return;
    str.remove_prefix(z + 1);
  }
}

// Parses the bytes of an MO catalogue: gives the fixed part and the parsed header in a File
// without messages, and hands every other entry to the visitor. Format errors read "gettext: "
// and the cause ("EOF", "unexpected EOF", "invalid magic number", "invalid version number", ...);
// after an error, whatever the visitor received is to be discarded.
velvane::Result<File> ParseData(std::string_view data, EntryVisitor& visitor);

// Parses the bytes of an MO catalogue into records that own their texts. No partial result.
velvane::Result<File> LoadData(std::string_view data);

// Reads the whole file and parses it with LoadData; a read error is returned unchanged.
velvane::Result<File> Load(const std::string& path);

}  // namespace lexivor::mo
