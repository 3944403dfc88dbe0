#pragma once
// The process-wide catalogue lookup and its start-up. The library starts once per process: it
// detects the locale, then makes the shared empty translator, then the global domain manager.
// Programs call StartLibrary() first thing in main, so the `locale` command runs before their
// own start-up; every call below starts the library as well when it has not started yet.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gettext/domain/domain_manager.h"

namespace lexivor {

// Starts the library (once; later calls do nothing).
void StartLibrary();

// The locale found by DetectLocale, or "default" when it reports an error.
std::string getDefaultLocale();

// The process's one domain manager.
domainManager& globalDomainManager();

// The translator of every locale without a usable catalogue: no entries, rule "??".
const std::shared_ptr<const translator>& emptyTranslator();

// A new manager answering in the process's default locale.
std::unique_ptr<domainManager> newDomainManager();

// Shorthands on the global manager.
std::string T(std::string_view msgid);
std::string PGettext(std::string_view msgctxt, std::string_view msgid);
std::string PNGettext(std::string_view msgctxt, std::string_view msgid,
                      std::string_view msgid_plural, std::int64_t n);
void BindTextdomain(std::string_view domain, std::string_view path, std::string_view zipData);
void Textdomain(std::string_view domain);

}  // namespace lexivor
