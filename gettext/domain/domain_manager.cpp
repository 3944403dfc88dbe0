#include "gettext/domain/domain_manager.h"

#include <utility>

namespace lexivor {

namespace {
constexpr std::string_view kKeySeparator = "_$$$_";
}

std::string makeTrMapKey(std::string_view domain, std::string_view locale) {
  std::string key;
  key.reserve(domain.size() + kKeySeparator.size() + locale.size());
  key.append(domain).append(kKeySeparator).append(locale);
  return key;
}

domainManager::domainManager(std::string locale, std::shared_ptr<const translator> emptyTranslator,
                             std::uint64_t budgetFloor)
    : locale_(std::move(locale)),
      emptyTranslator_(std::move(emptyTranslator)),
      budgetFloor_(budgetFloor) {}

void domainManager::Bind(std::string_view domain, std::string_view path, std::string_view zipData) {
  if (domain.empty()) return;
  std::lock_guard lock(mutex_);
  if (path.empty()) {
    deleteDomain(domain);
  } else {
    bindDomainTranslators(domain, newFileSystem(std::string(path), std::string(zipData)));
  }
  refreshCurrent();
}

void domainManager::BindSource(std::string_view domain, std::unique_ptr<Source> source) {
  if (domain.empty() || !source) return;
  std::lock_guard lock(mutex_);
  bindDomainTranslators(domain, std::move(source));
  refreshCurrent();
}

void domainManager::SetDomain(std::string_view domain) {
  if (domain.empty()) return;
  std::lock_guard lock(mutex_);
  domain_.assign(domain);
  refreshCurrent();
}

std::string domainManager::PNGettext(std::string_view msgctxt, std::string_view msgid,
                                     std::string_view msgid_plural, std::int64_t n) {
  std::lock_guard lock(mutex_);
  // The copy is made under the lock: a later rebind may drop the translator the text lies in.
  return std::string(gettext(msgctxt, msgid, msgid_plural, n));
}

std::string_view domainManager::gettext(std::string_view msgctxt, std::string_view msgid,
                                        std::string_view msgid_plural, std::int64_t n) const {
  if (current_ == nullptr) return msgid;
  return current_->PNGettext(msgctxt, msgid, msgid_plural, n);
}

void domainManager::refreshCurrent() {
  current_ = nullptr;
  if (locale_.empty() || domain_.empty() || !domainMap_.contains(domain_)) return;
  auto it = trTextMap_.find(makeTrMapKey(domain_, locale_));
  if (it != trTextMap_.end()) current_ = it->second.get();
}

void domainManager::bindDomainTranslators(std::string_view domain, std::unique_ptr<Source> source) {
  // No translator of an earlier binding may survive a new one.
  deleteDomain(domain);
  // One budget for every locale of the source, so that many small catalogues cannot each spend
  // a floor of their own.
  Budget budget(source->HeldBytes(), budgetFloor_);
  for (const std::string& locale : source->LocaleMap()) {
    std::shared_ptr<const translator> tr;
    // A PO catalogue is read only when reading the MO catalogue failed; an MO catalogue that
    // was read but does not parse gives the empty translator.
    if (auto mo = source->LoadMessagesFile(domain, locale, ".mo", budget)) {
      // The translator takes the buffer read and keeps views into it; nothing is copied again.
      auto made =
          newMoTranslator(std::string(domain) + "_" + locale + ".mo", std::move(*mo), budget);
      if (made) tr = std::move(*made);
    } else if (auto po = source->LoadMessagesFile(domain, locale, ".po", budget)) {
      auto made = newPoTranslator(std::string(domain) + "_" + locale + ".po", *po, budget);
      if (made) tr = std::move(*made);
    }
    trTextMap_.insert_or_assign(makeTrMapKey(domain, locale),
                                tr ? std::move(tr) : emptyTranslator_);
  }
  domainMap_.insert_or_assign(std::string(domain), std::move(source));
}

void domainManager::deleteDomain(std::string_view domain) {
  auto it = domainMap_.find(domain);
  if (it == domainMap_.end()) return;
  const std::string prefix = std::string(domain) + std::string(kKeySeparator);
  std::erase_if(trTextMap_, [&](const auto& entry) { return entry.first.starts_with(prefix); });
  domainMap_.erase(it);
}

}  // namespace lexivor
