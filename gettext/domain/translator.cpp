#include "gettext/domain/translator.h"

#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include "gettext/budget_vector.h"
#include "gettext/mo/reader.h"
#include "gettext/po/reader.h"

namespace lexivor {

std::string makeMapKey(std::string_view msgctxt, std::string_view msgid) {
  if (msgctxt.empty()) return std::string(msgid);
  std::string key;
  key.reserve(msgctxt.size() + 1 + msgid.size());
  key.append(msgctxt).append(1, '\x04').append(msgid);
  return key;
}

namespace {

std::uint64_t hashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }

constexpr std::uint64_t kIndexMask = 0xffffffffu;

std::uint64_t tagOf(std::uint64_t hash) { return hash & ~kIndexMask; }

// What probing one slot costs, in budget units: the slot's bytes read.
constexpr std::uint64_t kProbeCost = sizeof(std::uint64_t);

bool take(Budget* budget, std::uint64_t n) { return budget == nullptr || budget->Take(n); }

}  // namespace

bool messageMap::reserve(std::size_t n, Budget* budget) {
  std::size_t capacity = 16;
  while (capacity < 2 * n) capacity *= 2;
  const std::size_t moreEntries = n > entries_.capacity() ? n : 0;
  const std::size_t moreSlots = capacity > slots_.size() ? capacity : 0;
  if (!take(budget, moreEntries * sizeof(entry) + moreSlots * sizeof(std::uint64_t))) return false;
  entries_.reserve(n);
  if (moreSlots == 0) return true;
  slots_.assign(capacity, 0);
  size_ = 0;
  // Placing anew repeats what adding the entries did, and is charged again: keys made to collide
  // would walk their cluster once more. When the budget runs out here the map is half built, and
  // the load that fills it fails.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!place(i, budget)) return false;
  }
  return true;
}

bool messageMap::add(std::string_view key, std::string_view msgStr, Budget* budget) {
  return insert(entry{key, msgStr, 0, 0}, budget);
}

bool messageMap::addPlural(std::string_view key, std::span<const std::string_view> forms,
                           Budget* budget) {
  const auto first = static_cast<std::uint32_t>(forms_.size());
  forms_.insert(forms_.end(), forms.begin(), forms.end());
  if (insert(entry{key, {}, first, static_cast<std::uint32_t>(forms.size())}, budget)) return true;
  forms_.resize(first);
  return false;
}

bool messageMap::insert(const entry& e, Budget* budget) {
  // Slots stay at most half full; a map filled past what was reserved doubles. The readers
  // refuse catalogues whose tables do not fit in the data, so the count of entries always fits
  // the 32 bits an index has in a slot.
  if (2 * (entries_.size() + 1) > slots_.size() && !reserve(2 * entries_.size() + 8, budget)) {
    return false;
  }
  entries_.push_back(e);
  if (place(entries_.size() - 1, budget)) return true;
  entries_.pop_back();
  return false;
}

bool messageMap::place(std::size_t index, Budget* budget) {
  const std::string_view key = entries_[index].key;
  if (!take(budget, key.size())) return false;
  const std::uint64_t hash = hashKey(key);
  const std::uint64_t slot = tagOf(hash) | (index + 1);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    if (!take(budget, kProbeCost)) return false;
    const std::uint64_t s = slots_[at];
    if (s == 0) {
      slots_[at] = slot;
      ++size_;
      return true;
    }
    if (tagOf(s) != tagOf(hash)) continue;
    const std::string_view stored = entries_[(s & kIndexMask) - 1].key;
    if (stored.size() != key.size()) continue;
    // Entries that share their msgid string have equal keys without a byte being read.
    if (stored.data() != key.data()) {
      if (!take(budget, key.size())) return false;
      if (stored != key) continue;
    }
    // A later entry with the same key replaces the earlier one.
    slots_[at] = slot;
    return true;
  }
}

std::span<const std::string_view> messageMap::findKey(std::string_view key) const {
  const std::uint64_t hash = hashKey(key);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint64_t s = slots_[at];
    if (s == 0) return {};
    const entry& e = entries_[(s & kIndexMask) - 1];
    if (tagOf(s) != tagOf(hash) || e.key != key) continue;
    if (e.formCount > 0) return {forms_.data() + e.firstForm, e.formCount};
    if (!e.msgStr.empty()) return {&e.msgStr, 1};
    return {};
  }
}

std::span<const std::string_view> messageMap::find(std::string_view msgctxt,
                                                   std::string_view msgid) const {
  if (size_ == 0) return {};
  if (msgctxt.empty()) return findKey(msgid);
  // The key of a context lookup has to be laid out in one piece to be hashed; the buffer is
  // reused so that repeated lookups allocate nothing once it has grown.
  thread_local std::string key;
  key.assign(msgctxt).append(1, '\x04').append(msgid);
  return findKey(key);
}

std::span<const std::string_view> translator::findMsgStrPlural(std::string_view msgctxt,
                                                               std::string_view msgid) const {
  return MessageMap.find(msgctxt, msgid);
}

std::string_view translator::PNGettext(std::string_view msgctxt, std::string_view msgid,
                                       std::string_view msgid_plural, std::int64_t n) const {
  std::int64_t i = PluralFormula(n);
  std::span<const std::string_view> forms = findMsgStrPlural(msgctxt, msgid);
  if (!forms.empty()) {
    const auto count = static_cast<std::int64_t>(forms.size());
    if (i >= count) i = count - 1;
    // The rules never give a negative index; a negative one would still not index the list.
    if (i >= 0 && !forms[static_cast<std::size_t>(i)].empty()) {
      return forms[static_cast<std::size_t>(i)];
    }
  }
  if (!msgid_plural.empty() && i > 0) return msgid_plural;
  return msgid;
}

namespace {

plural::FormulaFunc formulaOf(const std::string& language) {
  return plural::Formula(language.empty() ? std::string_view("??") : std::string_view(language));
}

// Fills a map from the MO parser's views; only texts the parser built in its own buffer (those
// padded with zero bytes) are copied. Entries that share strings share them here too, so the map
// stays small whatever the strings add up to. The budget covers the copies, the forms' views and
// every read of an entry's bytes: its key hashed and compared, a plural translation scanned for
// its forms. A translation without forms is never read, so one shared by all entries is free.
class tableBuilder final : public mo::EntryVisitor {
 public:
  explicit tableBuilder(messageMap& map) : map_(map) {}

  bool Start(std::uint32_t count, Budget& budget) override { return map_.reserve(count, &budget); }

  bool Entry(const mo::MessageView& e, Budget& budget) override {
    std::string_view key = e.Key;
    std::string_view str = e.MsgStr;
    if (e.Transient) {
      if (!budget.Take(key.size() + str.size())) return false;
      key = map_.own(key);
      str = map_.own(str);
    }
    if (!e.MsgIdPlural.empty()) {
      return mo::SplitForms(str, budget, forms_) && map_.addPlural(key, forms_, &budget);
    }
    // A msgid string that ends in 0x00 makes an entry with forms but no plural msgid: its MsgStr
    // is empty, so it holds no translation (and still replaces an earlier one).
    return map_.add(key, e.Plural ? std::string_view() : str, &budget);
  }

 private:
  messageMap& map_;
  std::vector<std::string_view> forms_;
};

// Texts laid end to end in blocks that never move, so views into them stay valid as long as the
// store. A PO translator keeps only its keys and translations, and a text of tiny entries makes
// many tiny texts: a string object of their own would take several times their bytes. Each block
// is charged as it is allocated; a text longer than a quarter of a block gets one of its own, so
// little of a block is left unused.
class textStore {
 public:
  // A copy of text; nothing when the budget cannot cover its block.
  std::optional<std::string_view> add(std::string_view text, Budget& budget) {
    if (text.empty()) return std::string_view();
    char* at;
    if (text.size() > kBlockSize / 4) {
      at = newBlock(text.size(), budget);
      if (at == nullptr) return std::nullopt;
    } else {
      if (text.size() > left_) {
        char* block = newBlock(kBlockSize, budget);
        if (block == nullptr) return std::nullopt;
        next_ = block;
        left_ = kBlockSize;
      }
      at = next_;
      next_ += text.size();
      left_ -= text.size();
    }
    std::memcpy(at, text.data(), text.size());
    return std::string_view(at, text.size());
  }

 private:
  static constexpr std::size_t kBlockSize = std::size_t{64} << 10;

  char* newBlock(std::size_t size, Budget& budget) {
    if (!ReserveOneMore(blocks_, budget) || !budget.Take(size)) return nullptr;
    return blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(size)).get();
  }

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

// Keeps the key and the translations of each PO entry as the reader hands it over, then fills
// the map at once, sized for the entries it has: grown entry by entry, the map would place every
// key again at each doubling. Comments, references and flags are dropped with the reader's record.
class poTableBuilder final : public po::EntryVisitor {
 public:
  explicit poTableBuilder(textStore& texts) : texts_(texts) {}

  bool Entry(po::Message& m, Budget& budget) override {
    if (!budget.Take(sizeof(entry))) return false;
    entry e;
    const auto key = m.MsgContext.empty() ? texts_.add(m.MsgId, budget)
                                          : texts_.add(makeMapKey(m.MsgContext, m.MsgId), budget);
    if (!key) return false;
    e.key = *key;
    if (m.MsgIdPlural.empty()) {
      const auto str = texts_.add(m.MsgStr, budget);
      if (!str) return false;
      e.msgStr = *str;
    } else {
      e.plural = true;
      e.firstForm = static_cast<std::uint32_t>(forms_.size());
      e.formCount = static_cast<std::uint32_t>(m.MsgStrPlural.size());
      for (const std::string& form : m.MsgStrPlural) {
        const auto kept = texts_.add(form, budget);
        if (!kept || !ReserveOneMore(forms_, budget)) return false;
        forms_.push_back(*kept);
      }
    }
    entries_.push_back(e);
    return true;
  }

  // Adds the entries to the map in the order they came, so a later entry with the same key
  // replaces an earlier one. False when the budget cannot cover the map.
  bool fill(messageMap& map, Budget& budget) const {
    if (!map.reserve(entries_.size(), &budget)) return false;
    const std::span<const std::string_view> forms(forms_);
    for (const entry& e : entries_) {
      const bool placed =
          e.plural ? budget.Take(std::uint64_t{e.formCount} * sizeof(std::string_view)) &&
                         map.addPlural(e.key, forms.subspan(e.firstForm, e.formCount), &budget)
                   : map.add(e.key, e.msgStr, &budget);
      if (!placed) return false;
    }
    return true;
  }

 private:
  struct entry {
    std::string_view key;
    std::string_view msgStr;
    std::uint32_t firstForm = 0;
    std::uint32_t formCount = 0;
    bool plural = false;
  };

  textStore& texts_;
  std::deque<entry> entries_;
  std::vector<std::string_view> forms_;
};

}  // namespace

velvane::Result<std::shared_ptr<const translator>> newMoTranslator(std::string_view name,
                                                                   std::string data) {
  Budget budget(data.size());
  return newMoTranslator(name, std::move(data), budget);
}

velvane::Result<std::shared_ptr<const translator>> newMoTranslator(std::string_view /*name*/,
                                                                   std::string data,
                                                                   Budget& budget) {
  // The map keeps views into the bytes, so they move behind a shared owner first; the string's
  // buffer stays where it is.
  auto bytes = std::make_shared<const std::string>(std::move(data));
  auto tr = std::make_shared<translator>();
  tableBuilder builder(tr->MessageMap);
  velvane::Result<mo::File> file = mo::ParseData(*bytes, builder, budget);
  if (!file) return velvane::unexpected(file.error());
  tr->MessageMap.keep(std::move(bytes));
  tr->PluralFormula = formulaOf(file->MimeHeader.Language);
  return tr;
}

velvane::Result<std::shared_ptr<const translator>> newPoTranslator(std::string_view name,
                                                                   std::string_view data) {
  Budget budget(data.size());
  return newPoTranslator(name, data, budget);
}

velvane::Result<std::shared_ptr<const translator>> newPoTranslator(std::string_view /*name*/,
                                                                   std::string_view data,
                                                                   Budget& budget) {
  auto texts = std::make_shared<textStore>();
  poTableBuilder builder(*texts);
  velvane::Result<po::Header> header = po::ParseData(data, builder, budget);
  if (!header) return velvane::unexpected(header.error());
  auto tr = std::make_shared<translator>();
  if (!builder.fill(tr->MessageMap, budget)) return BudgetExceeded();
  tr->MessageMap.keep(std::move(texts));
  tr->PluralFormula = formulaOf(header->Language);
  return tr;
}

std::shared_ptr<const translator> makeEmptyTranslator() {
  auto tr = std::make_shared<translator>();
  tr->PluralFormula = plural::Formula("??");
  return tr;
}

}  // namespace lexivor
