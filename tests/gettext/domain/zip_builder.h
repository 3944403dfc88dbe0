#pragma once
// Builds zip archives with libzip, so tests can state their archives inline.
#include <string>
#include <vector>

namespace lexivor::testing {

struct zipEntry {
  std::string name;
  std::string bytes;  // a name ending in "/" is added as a folder
};

// The bytes of an archive holding the entries in the given order, names stored as they are.
// Entries are stored uncompressed unless deflate is asked for, so that tests can find and damage
// an entry's bytes.
std::string zipBytes(const std::vector<zipEntry>& entries, bool deflate = false);

}  // namespace lexivor::testing
