// Feeds arbitrary bytes to the zip catalogue source: the locale listing, then a read of every
// listed locale's catalogues and of one fixed locale.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gettext/fs/zip_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lexivor::ZipSource source("fuzz/locale.zip",
                            std::string(reinterpret_cast<const char*>(data), size));
  // One budget for the whole source, as a bind has.
  lexivor::Budget budget(source.HeldBytes());
  auto read = [&](const std::string& locale) {
    for (const char* ext : {".mo", ".po"}) {
      auto bytes = source.LoadMessagesFile("config", locale, ext, budget);
      if (bytes && bytes->size() > lexivor::kMaxZipEntrySize) __builtin_trap();
    }
  };
  for (const std::string& locale : source.LocaleMap()) read(locale);
  read("de");
  return 0;
}
