#pragma once
// Reading MO catalogues, in either byte order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "gettext/budget.h"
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
  // (see SplitForms); such an entry's MsgStr record field is empty.
  std::string_view MsgStr;
  // The msgid string held a 0x00 byte: the entry has plural forms, even when MsgIdPlural is empty.
  bool Plural = false;
  bool Transient = false;
};

// Receives what the parser reads, in table order.
class EntryVisitor {
 public:
  // Called once before the first entry with the number of entries of the tables (header entries
  // included); both tables are known to lie in the data by then. Charges what the visitor
  // allocates for that many entries; false when the budget cannot cover it.
  virtual bool Start(std::uint32_t count, Budget& budget) = 0;
  // Called for each entry whose msgid string is not empty. Charges what the visitor copies,
  // allocates or passes over for the entry to the budget before doing so, and gives false when
  // the budget cannot cover it: the parse then fails with kBudgetExceeded.
  virtual bool Entry(const MessageView& entry, Budget& budget) = 0;

 protected:
  ~EntryVisitor() = default;
};

// Cuts the translation string of a plural entry into its forms, replacing what forms held: the
// pieces between 0x00 bytes, empty ones kept, so k zero bytes give k + 1 forms and an empty
// string one empty form. One pass, charged as it goes: the bytes of str before they are read,
// each view before it is kept. False when the budget cannot cover them; forms is then incomplete.
bool SplitForms(std::string_view str, Budget& budget, std::vector<std::string_view>& forms);

// Parses the bytes of an MO catalogue: gives the fixed part and the parsed header in a File
// without messages, and hands every other entry to the visitor. Format errors read "gettext: "
// and the cause ("EOF", "unexpected EOF", "invalid magic number", "invalid version number", ...);
// after an error, whatever the visitor received is to be discarded. The parser charges its own
// passes, copies and header lines to the budget, the visitor what it does with the entries; when
// the budget runs out the parse fails with kBudgetExceeded. Without a budget, the parse has one of
// its own, as a bind of this one catalogue would.
velvane::Result<File> ParseData(std::string_view data, EntryVisitor& visitor, Budget& budget);
velvane::Result<File> ParseData(std::string_view data, EntryVisitor& visitor);

// Parses the bytes of an MO catalogue into records that own their texts. No partial result.
// Records copy every string, so a catalogue whose entries share strings beyond the budget is
// refused with kBudgetExceeded.
velvane::Result<File> LoadData(std::string_view data, Budget& budget);
velvane::Result<File> LoadData(std::string_view data);

// Reads the whole file and parses it with LoadData; a read error is returned unchanged.
velvane::Result<File> Load(const std::string& path);

}  // namespace lexivor::mo
