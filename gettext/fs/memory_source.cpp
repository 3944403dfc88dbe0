/*
 * Serves catalogues from a map of path to bytes or read error. Locales are listed from those paths
 * once, when the source is made, and each read is an exact key lookup.
 */
#include "gettext/fs/memory_source.h"

namespace lexivor {

namespace {

std::set<std::string> localesOf(const MemorySource::Files& files) {
  std::set<std::string> locales;
  for (const auto& [name, _] : files) {
    std::string_view n = name;
    size_t at = n.find("LC_MESSAGES");
    if (at == std::string_view::npos) continue;
    std::string_view before = n.substr(0, at);
    // Trailing separators are dropped first, then the element after the last remaining separator
    // is kept: "po/de/LC_MESSAGES/x.mo" gives "po/de/", then "po/de", then "de".
    while (!before.empty() && (before.back() == '/' || before.back() == '\\')) {
      before.remove_suffix(1);
    }
    size_t sep = before.find_last_of("/\\");
    if (sep != std::string_view::npos) before.remove_prefix(sep + 1);
    // A name that starts with "LC_MESSAGES" leaves an empty element and adds no locale.
    if (!before.empty()) locales.emplace(before);
  }
  return locales;
}

}  // namespace

MemorySource::MemorySource(std::string name, std::string root, Files files)
    : Source(std::move(name), std::move(root), localesOf(files)), files_(std::move(files)) {}

velvane::Result<std::string> MemorySource::LoadMessagesFile(std::string_view domain,
                                                            std::string_view locale,
                                                            std::string_view ext,
                                                            Budget& budget) const {
  auto it = files_.find(makeMessagesFileName(FsRoot(), domain, locale, ext));
  if (it == files_.end()) return velvane::Fail("not found");
  // The files stand for files on disk: each read adds its size, as a directory's would.
  if (it->second) budget.AddDisk(it->second->size());
  return it->second;
}

}  // namespace lexivor
