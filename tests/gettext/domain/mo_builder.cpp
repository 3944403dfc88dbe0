/*
 * Writes test entries as a little-endian MO catalogue. The header entry comes first, then the
 * entries in their given order, laid out as a 28-byte fixed part, the msgid table, the translation
 * table and then every string with its zero byte.
 */
#include "mo_builder.h"

#include <cstdint>

namespace lexivor::testing {

namespace {

// Writes v lowest byte first, whatever the host's byte order.
void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

std::string moBytes(const std::string& language, const std::vector<moEntry>& entries) {
  std::vector<std::pair<std::string, std::string>> strings;
  std::string header = "Content-Type: text/plain; charset=UTF-8\n";
  if (!language.empty()) header += "Language: " + language + "\n";
  strings.emplace_back("", header);
  for (const moEntry& e : entries) {
    // A context is joined to its msgid by the byte 0x04, as gettext keys are.
    std::string id = e.context.empty() ? e.msgid : e.context + '\x04' + e.msgid;
    std::string str;
    if (!e.msgidPlural.empty()) {
      id += '\0' + e.msgidPlural;
      for (size_t i = 0; i < e.msgstrs.size(); ++i) {
        if (i > 0) str += '\0';
        str += e.msgstrs[i];
      }
    } else {
      str = e.msgstrs.empty() ? "" : e.msgstrs[0];
    }
    strings.emplace_back(id, str);
  }
  const auto n = static_cast<std::uint32_t>(strings.size());
  // With n = 2 the translation table starts at 44 and the strings at 60.
  const std::uint32_t idTable = 28, strTable = idTable + 8 * n;
  std::uint32_t at = strTable + 8 * n;
  std::string tables, data;
  // Pass 0 writes the msgid table, pass 1 the translation table. Each slot holds a length without
  // the zero byte and an offset.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& [id, str] : strings) {
      const std::string& s = pass == 0 ? id : str;
      put32(tables, static_cast<std::uint32_t>(s.size()));
      put32(tables, at);
      data += s;
      data += '\0';
      at += static_cast<std::uint32_t>(s.size() + 1);
    }
  }
  std::string out;
  put32(out, 0x950412de);
  put32(out, 0);
  put32(out, n);
  put32(out, idTable);
  put32(out, strTable);
  // No hash table: its size and offset are 0.
  put32(out, 0);
  put32(out, 0);
  return out + tables + data;
}

}  // namespace lexivor::testing
