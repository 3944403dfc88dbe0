// Writes the crafted catalogue sources that run_crafted.sh binds, each beside a real catalogue:
// keys that pile into one cluster of the translator's table, headers that share one long text,
// archives of many locales or of highly compressed catalogues, and PO texts of tiny lines.
//
//   make_crafted OUT_DIR [REAL_MO]
//
// Directory sources are OUT_DIR/{row}/{locale}/LC_MESSAGES/bench.mo|.po; archives are
// OUT_DIR/{row}.zip with entries {row}/{locale}/LC_MESSAGES/bench.mo|.po. OUT_DIR/rows.tsv, written
// last, lists one row a line: name, bound path, locale, msgid to ask, goal, reference row.
// Goals: "twin" (time within 5 times the reference row's), "real" (time within 5 times the real
// catalogue's plus 50 ms), "memory" (peak within 160 MiB plus 16 times the bytes on disk).
#include <zip.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDomain = "bench";

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& p, std::string_view bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string catalogueName(std::string_view root, std::string_view locale, std::string_view ext) {
  return std::string(root) + "/" + std::string(locale) + "/LC_MESSAGES/" + kDomain +
         std::string(ext);
}

void putU32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// A little-endian MO file whose entries point into a pool of strings, so that entries can share
// a string (one header text, one translation) as a crafted file may.
class moBuilder {
 public:
  std::uint32_t text(std::string s) {
    pool_.push_back(std::move(s));
    return static_cast<std::uint32_t>(pool_.size() - 1);
  }
  void entry(std::uint32_t msgid, std::uint32_t msgstr) { entries_.emplace_back(msgid, msgstr); }
  void entry(std::string msgid, std::string msgstr) {
    const std::uint32_t id = text(std::move(msgid));
    entry(id, text(std::move(msgstr)));
  }

  std::string bytes() const {
    const std::size_t n = entries_.size();
    const std::size_t idTable = 28, strTable = idTable + 8 * n;
    std::size_t at = strTable + 8 * n;
    std::vector<std::size_t> offsets;
    for (const std::string& s : pool_) {
      offsets.push_back(at);
      at += s.size() + 1;
    }
    std::string out(at, '\0');
    putU32(out, 0, 0x950412de);
    putU32(out, 8, static_cast<std::uint32_t>(n));
    putU32(out, 12, static_cast<std::uint32_t>(idTable));
    putU32(out, 16, static_cast<std::uint32_t>(strTable));
    putU32(out, 24, static_cast<std::uint32_t>(at));
    for (std::size_t i = 0; i < n; ++i) {
      const auto [id, str] = entries_[i];
      putU32(out, idTable + 8 * i, static_cast<std::uint32_t>(pool_[id].size()));
      putU32(out, idTable + 8 * i + 4, static_cast<std::uint32_t>(offsets[id]));
      putU32(out, strTable + 8 * i, static_cast<std::uint32_t>(pool_[str].size()));
      putU32(out, strTable + 8 * i + 4, static_cast<std::uint32_t>(offsets[str]));
    }
    for (std::size_t i = 0; i < pool_.size(); ++i) {
      std::memcpy(out.data() + offsets[i], pool_[i].data(), pool_[i].size());
    }
    return out;
  }

 private:
  std::vector<std::string> pool_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> entries_;
};

constexpr const char* kHeader = "Content-Type: text/plain; charset=UTF-8\nLanguage: ru\n";

std::string poEntries(const std::vector<std::string>& keys) {
  std::string po =
      std::string("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n") +
      "\"Language: ru\\n\"\n\n";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    po += "msgid \"" + keys[i] + "\"\nmsgstr \"t" + std::to_string(i) + "\"\n\n";
  }
  return po;
}

std::string moEntries(const std::vector<std::string>& keys) {
  moBuilder mo;
  mo.entry("", kHeader);
  for (std::size_t i = 0; i < keys.size(); ++i) mo.entry(keys[i], "t" + std::to_string(i));
  return mo.bytes();
}

// The slot mask of the translator's table for a catalogue that declares `count` entries: a power
// of two of at least 16 slots, at least twice the count.
std::uint64_t slotMask(std::size_t count) {
  std::uint64_t slots = 16;
  while (slots < 2 * count) slots *= 2;
  return slots - 1;
}

// n msgids whose std::hash (the table's hash) puts them into the first `window` slots of the
// table, or n ordinary msgids when window is the whole table.
std::vector<std::string> keysInWindow(std::size_t n, std::uint64_t mask, std::uint64_t window) {
  std::vector<std::string> keys;
  keys.reserve(n);
  const std::hash<std::string_view> hash;
  for (std::uint64_t i = 0; keys.size() < n; ++i) {
    std::string key = "message " + std::to_string(i);
    if ((hash(key) & mask) < window) keys.push_back(std::move(key));
  }
  return keys;
}

struct zipEntry {
  std::string name;  // a name ending in "/" is added as a folder
  std::string bytes;
};

void writeZip(const fs::path& file, const std::vector<zipEntry>& entries) {
  fs::create_directories(file.parent_path());
  int err = 0;
  zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (za == nullptr) throw std::runtime_error("cannot create " + file.string());
  for (const zipEntry& e : entries) {
    if (e.name.ends_with("/")) {
      if (zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_RAW) < 0) throw std::runtime_error(e.name);
      continue;
    }
    zip_source_t* src = zip_source_buffer(za, e.bytes.data(), e.bytes.size(), 0);
    const zip_int64_t idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_RAW);
    if (idx < 0) throw std::runtime_error(e.name);
    zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 9);
  }
  if (zip_close(za) != 0) throw std::runtime_error("cannot write " + file.string());
}

// A msgid of the real catalogue that a command line carries whole: printable ASCII, no context,
// no plural, translated.
std::string askableMsgid(const std::string& mo) {
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(mo.at(at + i));
    return v;
  };
  const std::uint32_t n = u32(8), ids = u32(12), strs = u32(16);
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::string id = mo.substr(u32(ids + 8 * i + 4), u32(ids + 8 * i));
    const std::uint32_t strLen = u32(strs + 8 * i);
    bool plain = !id.empty() && id.size() < 60 && std::isalpha(static_cast<unsigned char>(id[0])) &&
                 strLen > 0;
    for (char c : id) plain = plain && c >= 0x20 && c < 0x7f;
    if (plain) return id;
  }
  throw std::runtime_error("no plain msgid in the real catalogue");
}

struct row {
  std::string name, path, locale, msgid, goal, ref;
};

}  // namespace

int main(int argc, char** argv) try {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR [REAL_MO]\n", argv[0]);
    return 2;
  }
  const fs::path out = fs::absolute(argv[1]);
  const fs::path realMo =
      argc == 3 ? fs::path(argv[2]) : fs::path("/usr/share/locale/ru/LC_MESSAGES/postgres-15.mo");
  fs::create_directories(out);
  fs::remove(out / "rows.tsv");
  std::vector<row> rows;
  auto dirRow = [&](const std::string& name) { return (out / name).string(); };

  {
    const std::string bytes = readFile(realMo);
    writeFile(catalogueName(dirRow("real"), "ru", ".mo"), bytes);
    rows.push_back({"real", dirRow("real"), "ru", askableMsgid(bytes), "memory", ""});
  }

  // Colliding keys and their twins of ordinary keys, as MO and as PO. The colliding keys all fall
  // into the first N/8 slots, so each new key walks past nearly every key placed before it: about
  // N*N/2 probe steps in all. Keys spread over the first N slots make one cluster too, but cost
  // only about N^1.5 steps, which the table's tag check makes no slower than ordinary keys.
  for (const std::size_t n : {100000u, 400000u}) {
    const std::string k = std::to_string(n / 1000) + "k";
    const std::uint64_t mask = slotMask(n + 1);
    const std::vector<std::string> collide = keysInWindow(n, mask, n / 8);
    const std::vector<std::string> plain = keysInWindow(n, mask, mask + 1);
    for (const char* ext : {".mo", ".po"}) {
      const std::string kind = ext + 1;
      const std::string c = "collide-" + kind + "-" + k, p = "plain-" + kind + "-" + k;
      const bool mo = kind == "mo";
      writeFile(catalogueName(dirRow(c), "ru", ext), mo ? moEntries(collide) : poEntries(collide));
      writeFile(catalogueName(dirRow(p), "ru", ext), mo ? moEntries(plain) : poEntries(plain));
      rows.push_back({c, dirRow(c), "ru", collide.front(), "twin", p});
      rows.push_back({p, dirRow(p), "ru", plain.front(), "memory", ""});
    }
  }

  {
    // 120 header entries pointing at one header text of distinct lines, then one message.
    std::string header;
    for (int i = 0; header.size() < 512 * 1024; ++i)
      header += "Key-" + std::to_string(i) + ": value\n";
    moBuilder mo;
    const std::uint32_t empty = mo.text(""), text = mo.text(header);
    for (int i = 0; i < 120; ++i) mo.entry(empty, text);
    mo.entry("hello", "privet");
    writeFile(catalogueName(dirRow("header-mo"), "ru", ".mo"), mo.bytes());
    rows.push_back({"header-mo", dirRow("header-mo"), "ru", "hello", "real", ""});
  }

  for (const int locales : {1365, 7812}) {
    const std::string name = "zip-" + std::to_string(locales) + "-locales";
    std::vector<zipEntry> entries;
    for (int i = 0; i < locales; ++i) {
      entries.push_back({name + "/xx" + std::to_string(i) + "/LC_MESSAGES/", ""});
    }
    writeZip(out / (name + ".zip"), entries);
    rows.push_back({name, (out / (name + ".zip")).string(), "xx0", "hello", "real", ""});
  }

  constexpr std::size_t k16MiB = 16u << 20;
  {
    std::string po;
    while (po.size() < k16MiB) po += "msgid \"a\"\n\n";
    writeFile(catalogueName(dirRow("po-tiny-entries"), "ru", ".po"), po);
    rows.push_back({"po-tiny-entries", dirRow("po-tiny-entries"), "ru", "a", "memory", ""});
  }
  {
    writeFile(catalogueName(dirRow("po-line-feeds"), "ru", ".po"), std::string(k16MiB, '\n'));
    rows.push_back({"po-line-feeds", dirRow("po-line-feeds"), "ru", "hello", "memory", ""});
  }
  {
    std::string po = "#, " + std::string(k16MiB, ',') + "\nmsgid \"hello\"\nmsgstr \"privet\"\n";
    writeFile(catalogueName(dirRow("po-flags-line"), "ru", ".po"), po);
    rows.push_back({"po-flags-line", dirRow("po-flags-line"), "ru", "hello", "memory", ""});
  }
  {
    // Plural entries that share one msgid string and one translation of 1,000 zero bytes, which
    // splits into 1,001 forms for every entry; "hello" shows whether the locale loaded.
    moBuilder mo;
    mo.entry("", kHeader);
    mo.entry("hello", "privet");
    const std::uint32_t id = mo.text(std::string("file\0files", 10)),
                        str = mo.text(std::string(1000, '\0'));
    for (int i = 0; i < 3800; ++i) mo.entry(id, str);
    const std::string bytes = mo.bytes();
    for (int i = 0; i < 20; ++i) {
      writeFile(catalogueName(dirRow("plural-20-locales"), "l" + std::to_string(i), ".mo"), bytes);
    }
    rows.push_back({"plural-20-locales", dirRow("plural-20-locales"), "l0", "hello", "memory", ""});
  }

  constexpr std::size_t k60MiB = 60u << 20;
  {
    const std::string name = "zip-4x60mib-mo";
    // A valid catalogue of one message, padded with zero bytes: it loads and keeps its bytes.
    moBuilder mo;
    mo.entry("hello", "privet");
    std::string bytes = mo.bytes();
    bytes.resize(k60MiB, '\0');
    std::vector<zipEntry> entries;
    for (int i = 0; i < 4; ++i)
      entries.push_back({catalogueName(name, "l" + std::to_string(i), ".mo"), bytes});
    writeZip(out / (name + ".zip"), entries);
    rows.push_back({name, (out / (name + ".zip")).string(), "l0", "hello", "memory", ""});
  }
  {
    const std::string name = "zip-60mib-po";
    std::string po;
    while (po.size() < k60MiB) po += "msgid \"a\"\n\n";
    writeZip(out / (name + ".zip"), {{catalogueName(name, "ru", ".po"), po}});
    rows.push_back({name, (out / (name + ".zip")).string(), "ru", "a", "memory", ""});
  }

  std::string tsv;
  for (const row& r : rows) {
    tsv += r.name + "\t" + r.path + "\t" + r.locale + "\t" + r.msgid + "\t" + r.goal + "\t" +
           (r.ref.empty() ? "-" : r.ref) + "\n";
  }
  writeFile(out / "rows.tsv", tsv);
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "make_crafted: %s\n", e.what());
  return 1;
}
