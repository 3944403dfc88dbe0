#pragma once
// Builds little-endian MO catalogues in memory, so tests can state their catalogues inline.
#include <string>
#include <vector>

namespace lexivor::testing {

struct moEntry {
  std::string context;
  std::string msgid;
  std::string msgidPlural;           // empty for an entry without plural forms
  std::vector<std::string> msgstrs;  // one element without plural forms
};

// An MO catalogue whose header names `language` (no header line when it is empty) and which
// holds the entries in the given order.
std::string moBytes(const std::string& language, const std::vector<moEntry>& entries);

}  // namespace lexivor::testing
