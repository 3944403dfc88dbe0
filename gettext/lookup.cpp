#include "gettext/lookup.h"

#include "gettext/locale/locale.h"

namespace lexivor {

namespace {

// The library's process-wide values, made in this order by one constructor: the default locale
// (running the `locale` command), the empty translator, the global manager. Making all three in
// one place keeps their order independent of the order in which the static objects of different
// files are initialised. The empty translator comes before the manager, which keeps a copy of it;
// making it runs no command and reads nothing, so nothing else depends on that order.
struct library {
  std::string defaultLocale;
  std::shared_ptr<const translator> empty;
  domainManager manager;

  library()
      : defaultLocale(getDefaultLocale()),
        empty(makeEmptyTranslator()),
        manager(defaultLocale, empty) {}
};

library& lib() {
  static library instance;
  return instance;
}

}  // namespace

void StartLibrary() { lib(); }

std::string getDefaultLocale() {
  velvane::Result<std::string> locale = DetectLocale();
  return locale ? *locale : std::string("default");
}

domainManager& globalDomainManager() { return lib().manager; }

const std::shared_ptr<const translator>& emptyTranslator() { return lib().empty; }

std::unique_ptr<domainManager> newDomainManager() {
  return std::make_unique<domainManager>(lib().defaultLocale, lib().empty);
}

std::string T(std::string_view msgid) { return PGettext("", msgid); }

std::string PGettext(std::string_view msgctxt, std::string_view msgid) {
  return PNGettext(msgctxt, msgid, "", 0);
}

std::string PNGettext(std::string_view msgctxt, std::string_view msgid,
                      std::string_view msgid_plural, std::int64_t n) {
  return globalDomainManager().PNGettext(msgctxt, msgid, msgid_plural, n);
}

void BindTextdomain(std::string_view domain, std::string_view path, std::string_view zipData) {
  globalDomainManager().Bind(domain, path, zipData);
}

void Textdomain(std::string_view domain) { globalDomainManager().SetDomain(domain); }

}  // namespace lexivor
