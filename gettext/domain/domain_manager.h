#pragma once
// The domain manager: binds text domains to catalogue sources, makes one translator for every
// locale a source holds, keeps the current domain and the process's locale, and answers lookups.
// One lock guards all of it; each bind, domain selection and lookup holds it for its whole run.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "gettext/domain/translator.h"
#include "gettext/source.h"

namespace lexivor {

// "{domain}_$$$_{locale}": the key of a domain's translator for one locale.
std::string makeTrMapKey(std::string_view domain, std::string_view locale);

class domainManager {
 public:
  // A manager whose lookups answer in `locale`; both tables empty, no current domain. Locales
  // without a usable catalogue share `emptyTranslator`; the manager keeps its own copy of it.
  // Each bind's budget has the floor budgetFloor (tests make it small).
  domainManager(std::string locale, std::shared_ptr<const translator> emptyTranslator,
                std::uint64_t budgetFloor = kBudgetFloor);
  domainManager(const domainManager&) = delete;
  domainManager& operator=(const domainManager&) = delete;

  // A non-empty domain with a non-empty path binds the domain to the directory or zip archive at
  // path (or to zipData when that is not empty); with an empty path it unbinds the domain. An
  // empty domain changes nothing.
  void Bind(std::string_view domain, std::string_view path, std::string_view zipData);

  // Binds a non-empty domain to a source made by the caller (the in-memory source of tests, for
  // one); an empty domain changes nothing.
  void BindSource(std::string_view domain, std::unique_ptr<Source> source);

  // A non-empty domain becomes the current one; an empty one leaves it unchanged.
  void SetDomain(std::string_view domain);

  // The translation of msgid in the current domain and the manager's locale, or msgid (or
  // msgid_plural, see translator::PNGettext) when there is none. Never fails.
  std::string PNGettext(std::string_view msgctxt, std::string_view msgid,
                        std::string_view msgid_plural, std::int64_t n);

  const std::string& locale() const { return locale_; }

 private:
  // The steps below run with mutex_ held and never take it themselves.
  std::string_view gettext(std::string_view msgctxt, std::string_view msgid,
                           std::string_view msgid_plural, std::int64_t n) const;
  void bindDomainTranslators(std::string_view domain, std::unique_ptr<Source> source);
  void deleteDomain(std::string_view domain);
  // Finds the translator that lookups use (none when there is no locale, no current domain, the
  // domain is not bound, or it has no translator for the locale) after every change.
  void refreshCurrent();

  std::mutex mutex_;
  const std::string locale_;
  std::string domain_;
  std::map<std::string, std::unique_ptr<Source>, std::less<>> domainMap_;
  std::unordered_map<std::string, std::shared_ptr<const translator>> trTextMap_;
  const std::shared_ptr<const translator> emptyTranslator_;
  const std::uint64_t budgetFloor_;
  // The translator under makeTrMapKey(domain_, locale_), looked up once per change of the
  // tables or of the current domain rather than once per lookup.
  const translator* current_ = nullptr;
};

}  // namespace lexivor
