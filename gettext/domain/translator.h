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
#include "gettext/mo/mo.h"
#include "gettext/plural/plural.h"

namespace lexivor {

// The key of an entry and of a lookup: msgid alone without a context, else the context, one byte
// 0x04, then the msgid.
std::string makeMapKey(std::string_view msgctxt, std::string_view msgid);

// The entries of one catalogue by message key; of several entries with one key the last one
// counts. An open-addressing table of entry indices: its keys point into the entries it holds, so
// a lookup without a context hashes the caller's msgid in place and allocates nothing, and the
// whole table is two allocations however many entries it has.
class messageMap {
 public:
  messageMap() = default;
  explicit messageMap(std::vector<mo::Message> messages);
  // A copy would point into the entries of the original; a move carries the entries' storage
  // along unchanged, so the keys stay valid.
  messageMap(const messageMap&) = delete;
  messageMap& operator=(const messageMap&) = delete;
  messageMap(messageMap&&) = default;
  messageMap& operator=(messageMap&&) = default;

  // The entry stored under the key of msgctxt and msgid, or null.
  const mo::Message* find(std::string_view msgctxt, std::string_view msgid) const;
  // Number of distinct keys.
  std::size_t size() const { return size_; }

 private:
  const mo::Message* findKey(std::string_view key) const;

  std::vector<mo::Message> messages_;
  // Keys of entries with a context; a deque never moves what it holds, so views stay valid.
  std::deque<std::string> contextKeys_;
  // keys_[i] is the key of messages_[i].
  std::vector<std::string_view> keys_;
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
  std::span<const std::string> findMsgStrPlural(std::string_view msgctxt,
                                                std::string_view msgid) const;
};

// A translator from the bytes of an MO or PO catalogue, or the reader's error. The name
// identifies the catalogue; the translator always comes from `data` itself, so a catalogue of
// length 0 is read as what it is (an MO reader error, a PO catalogue without entries) and never
// replaced by a file of that name.
velvane::Result<std::shared_ptr<const translator>> newMoTranslator(std::string_view name,
                                                                   std::string_view data);
velvane::Result<std::shared_ptr<const translator>> newPoTranslator(std::string_view name,
                                                                   std::string_view data);

// A translator without entries and with the rule that gives 0 for every count.
std::shared_ptr<const translator> makeEmptyTranslator();

}  // namespace lexivor
