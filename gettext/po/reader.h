#pragma once
// Reading PO catalogues: the subset of GNU gettext's text form that the library understands.
// Obsolete entries ("#~") read as translator comments, strings know the escapes \\, \n and \t
// only, entries are never merged, and no character-set conversion happens: every text holds the
// file's bytes.
#include <string>
#include <string_view>

#include "common/error.h"
#include "gettext/budget.h"
#include "gettext/po/po.h"

namespace lexivor::po {

// Receives the entries of a PO text as the reader reads them, in the order of the text.
class EntryVisitor {
 public:
  // Called for each entry whose msgid is not empty. The record is the reader's and is emptied
  // for the next entry, so the visitor may move from it. Charges what the visitor keeps of it to
  // the budget first, and gives false when the budget cannot cover it: the read then fails with
  // kBudgetExceeded.
  virtual bool Entry(Message& entry, Budget& budget) = 0;

 protected:
  ~EntryVisitor() = default;
};

// Parses a PO text: gives the header parsed from the header entries and hands every other entry
// to the visitor. The first line that the reader cannot place stops the whole read with
// "gettext: line N, invalid line", N being the line's index counted from 0; after an error,
// whatever the visitor received is to be discarded. The reader keeps one entry at a time, and
// charges its texts and list elements, the header lines parsed and a copy of the text without
// carriage returns to the budget; when the budget runs out the read fails with kBudgetExceeded.
velvane::Result<Header> ParseData(std::string_view data, EntryVisitor& visitor, Budget& budget);

// Reads the whole file and parses it with LoadData. A file that cannot be read gives the file
// system's error unchanged.
velvane::Result<File> Load(const std::string& path);

// Parses a PO text into records, as ParseData reads it; nothing read before an error is returned.
// Each record is charged (and the list's growth) before it is kept, so a text of tiny entries
// that would make records many times its size is refused with kBudgetExceeded. Without a budget,
// the read has one of its own, as a bind of this one catalogue would.
velvane::Result<File> LoadData(std::string_view data, Budget& budget);
velvane::Result<File> LoadData(std::string_view data);

}  // namespace lexivor::po
