#include "gettext/domain/translator.h"

#include <functional>
#include <utility>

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

}  // namespace

messageMap::messageMap(std::vector<mo::Message> messages) : messages_(std::move(messages)) {
  // The readers refuse catalogues whose tables do not fit in the data, so the count of entries
  // always fits the 32 bits an index has in a slot.
  keys_.reserve(messages_.size());
  std::size_t capacity = 16;
  while (capacity < 2 * messages_.size()) capacity *= 2;
  slots_.assign(capacity, 0);
  const std::size_t mask = capacity - 1;
  for (std::size_t i = 0; i < messages_.size(); ++i) {
    const mo::Message& m = messages_[i];
    std::string_view key = m.MsgId;
    if (!m.MsgContext.empty()) key = contextKeys_.emplace_back(makeMapKey(m.MsgContext, m.MsgId));
    keys_.push_back(key);
    const std::uint64_t hash = hashKey(key);
    const std::uint64_t slot = tagOf(hash) | (i + 1);
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const std::uint64_t s = slots_[at];
      if (s == 0) {
        slots_[at] = slot;
        ++size_;
        break;
      }
      // A later entry with the same key replaces the earlier one.
      if (tagOf(s) == tagOf(hash) && keys_[(s & kIndexMask) - 1] == key) {
        slots_[at] = slot;
        break;
      }
    }
  }
}

const mo::Message* messageMap::findKey(std::string_view key) const {
  const std::uint64_t hash = hashKey(key);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint64_t s = slots_[at];
    if (s == 0) return nullptr;
    const std::size_t i = (s & kIndexMask) - 1;
    if (tagOf(s) == tagOf(hash) && keys_[i] == key) return &messages_[i];
  }
}

const mo::Message* messageMap::find(std::string_view msgctxt, std::string_view msgid) const {
  if (size_ == 0) return nullptr;
  if (msgctxt.empty()) return findKey(msgid);
  // The key of a context lookup has to be laid out in one piece to be hashed; the buffer is
  // reused so that repeated lookups allocate nothing once it has grown.
  thread_local std::string key;
  key.assign(msgctxt).append(1, '\x04').append(msgid);
  return findKey(key);
}

std::span<const std::string> translator::findMsgStrPlural(std::string_view msgctxt,
                                                          std::string_view msgid) const {
  const mo::Message* m = MessageMap.find(msgctxt, msgid);
  if (m == nullptr) return {};
  if (!m->MsgIdPlural.empty()) return m->MsgStrPlural;
  if (!m->MsgStr.empty()) return {&m->MsgStr, 1};
  return {};
}

std::string_view translator::PNGettext(std::string_view msgctxt, std::string_view msgid,
                                       std::string_view msgid_plural, std::int64_t n) const {
  std::int64_t i = PluralFormula(n);
  std::span<const std::string> forms = findMsgStrPlural(msgctxt, msgid);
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

template <class Message>
mo::Message toMoMessage(Message&& m) {
  return mo::Message{std::move(m.MsgContext), std::move(m.MsgId), std::move(m.MsgIdPlural),
                     std::move(m.MsgStr), std::move(m.MsgStrPlural)};
}

plural::FormulaFunc formulaOf(const std::string& language) {
  return plural::Formula(language.empty() ? std::string_view("??") : std::string_view(language));
}

}  // namespace

velvane::Result<std::shared_ptr<const translator>> newMoTranslator(std::string_view /*name*/,
                                                                   std::string_view data) {
  velvane::Result<mo::File> file = mo::LoadData(data);
  if (!file) return velvane::unexpected(file.error());
  auto tr = std::make_shared<translator>(
      translator{messageMap(std::move(file->Messages)), formulaOf(file->MimeHeader.Language)});
  return tr;
}

velvane::Result<std::shared_ptr<const translator>> newPoTranslator(std::string_view /*name*/,
                                                                   std::string_view data) {
  velvane::Result<po::File> file = po::LoadData(data);
  if (!file) return velvane::unexpected(file.error());
  // Entries are kept as MO records, without their comments.
  std::vector<mo::Message> messages;
  messages.reserve(file->Messages.size());
  for (po::Message& m : file->Messages) messages.push_back(toMoMessage(std::move(m)));
  auto tr = std::make_shared<translator>(
      translator{messageMap(std::move(messages)), formulaOf(file->MimeHeader.Language)});
  return tr;
}

std::shared_ptr<const translator> makeEmptyTranslator() {
  return std::make_shared<translator>(translator{messageMap(), plural::Formula("??")});
}

}  // namespace lexivor
