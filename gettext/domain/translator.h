#pragma once
// A translator: the entries of one catalogue, keyed for lookup, and the plural rule of its
// language. Translators never change after they are made, so lookups need no lock of their own.
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "gettext/budget.h"
#include "gettext/plural/plural.h"

namespace lexivor {

// The key of an entry and of a lookup: msgid alone without a context, else the context, one byte
// 0x04, then the msgid.
std::string makeMapKey(std::string_view msgctxt, std::string_view msgid);

// The entries of one catalogue by message key; of several entries with one key the last one
// counts. The map holds views: into the bytes of the catalogue, whose owner it keeps, or into the
// few texts it owns itself. It is an open-addressing table of entry indices, so a lookup without
// a context hashes the caller's msgid in place and allocates nothing, and the table is sized once
// from the number of entries the catalogue declares.
class messageMap {
 public:
  messageMap() = default;
  // A copy would point into the texts of the original; a move carries their storage along
  // unchanged, so the views stay valid.
  messageMap(const messageMap&) = delete;
  messageMap& operator=(const messageMap&) = delete;
  messageMap(messageMap&&) = default;
  messageMap& operator=(messageMap&&) = default;

  // Makes room for n entries at once; adding more still works, at the cost of a rebuild. Given a
  // budget, the slots and entries allocated are charged first, and placing the entries again in
  // the new slots as add charges it; false when it cannot cover them, and then the map is only
  // fit to be dropped.
  bool reserve(std::size_t n, Budget* budget = nullptr);
  // Keeps what the views of the entries point into alive as long as the map.
  void keep(std::shared_ptr<const void> owner) { owner_ = std::move(owner); }
  // A copy of text owned by the map, for texts that live shorter than the map.
  std::string_view own(std::string_view text) { return owned_.emplace_back(text); }

  // An entry without plural msgid and its translation (empty: none). A later entry with the same
  // key replaces an earlier one. Given a budget, what placing the key reads is charged to it
  // first: the key's bytes hashed, each slot probed (kProbeCost), the bytes of every stored key
  // of the same hash that it is compared with. So keys made to collide cannot make a load walk
  // long clusters without bound. False, with the map left as it was, when it cannot cover them.
  bool add(std::string_view key, std::string_view msgStr, Budget* budget = nullptr);
  // An entry with a plural msgid and its forms; the budget as for add.
  bool addPlural(std::string_view key, std::span<const std::string_view> forms,
                 Budget* budget = nullptr);

  // The stored translations under the key of msgctxt and msgid: the forms of an entry with a
  // plural msgid, else its one translation when that is not empty, else nothing.
  std::span<const std::string_view> find(std::string_view msgctxt, std::string_view msgid) const;
  // Number of distinct keys.
  std::size_t size() const { return size_; }

 private:
  struct entry {
    std::string_view key;
    std::string_view msgStr;      // empty for an entry with a plural msgid
    std::uint32_t firstForm = 0;  // the forms of a plural entry: forms_[firstForm, + formCount)
    std::uint32_t formCount = 0;
  };

  bool insert(const entry& e, Budget* budget);
  bool place(std::size_t index, Budget* budget);
  std::span<const std::string_view> findKey(std::string_view key) const;

  std::shared_ptr<const void> owner_;
  // A deque never moves what it holds, so views into its texts stay valid.
  std::deque<std::string> owned_;
  std::vector<entry> entries_;
  std::vector<std::string_view> forms_;
  // A power of two slots, each 0 when free, else the entry's index + 1 in the low half and the
  // key's hash in the high half, so most mismatches are told without touching the key.
  std::vector<std::uint64_t> slots_;
  std::size_t size_ = 0;
};

struct translator {
  messageMap MessageMap;
  plural::FormulaFunc PluralFormula = nullptr;

  // The translation of msgid (in msgctxt) for the count n: the stored form chosen by the plural
  // rule (the last stored form when the rule points past them), else msgid_plural when one is
  // given and the form index is above 0, else msgid. The view points into this translator or
  // into the arguments.
  std::string_view PNGettext(std::string_view msgctxt, std::string_view msgid,
                             std::string_view msgid_plural, std::int64_t n) const;

  // The stored translations for msgctxt and msgid: the plural forms of an entry with a plural
  // msgid, else its one translation when that is not empty, else nothing.
  std::span<const std::string_view> findMsgStrPlural(std::string_view msgctxt,
                                                     std::string_view msgid) const;
};

// A translator from the bytes of an MO or PO catalogue, or the reader's error. The name
// identifies the catalogue; the translator always comes from `data` itself, so a catalogue of
// length 0 is read as what it is (an MO reader error, a PO catalogue without entries) and never
// replaced by a file of that name. The MO translator owns the bytes it is given and keeps views
// into them, which cost nothing, so it reads catalogues whose translations are all one long
// string, where LoadData refuses to copy them. What it copies, hashes, compares or scans is
// charged like LoadData's copies (see gettext/budget.h): keys or plural translations that it
// would go over once per entry, however long, are refused, and so are keys made to collide.
// The PO translator takes the entries as the reader hands them over and copies only their keys
// and translations, so it needs neither the caller's text afterwards nor records of the whole
// catalogue; what the reader and the copies keep is charged too. Without a budget, the load has
// one of its own, as a bind of this one catalogue would.
velvane::Result<std::shared_ptr<const translator>> newMoTranslator(std::string_view name,
                                                                   std::string data,
                                                                   Budget& budget);
velvane::Result<std::shared_ptr<const translator>> newMoTranslator(std::string_view name,
                                                                   std::string data);
velvane::Result<std::shared_ptr<const translator>> newPoTranslator(std::string_view name,
                                                                   std::string_view data,
                                                                   Budget& budget);
velvane::Result<std::shared_ptr<const translator>> newPoTranslator(std::string_view name,
                                                                   std::string_view data);

// A translator without entries and with the rule that gives 0 for every count.
std::shared_ptr<const translator> makeEmptyTranslator();

}  // namespace lexivor
