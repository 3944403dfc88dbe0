// The translators keep views into the catalogue's bytes (MO) or copies of keys and translations
// (PO) rather than records: each must answer every lookup as the records that LoadData makes from
// the same bytes say, and keep what it answers from alive for as long as it lives.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "common/read_file.h"
#include "gettext/domain/translator.h"
#include "gettext/mo/reader.h"
#include "gettext/po/reader.h"
#include "mo_builder.h"

// Bytes asked of operator new in this program so far, to see what one call claims.
static std::atomic<std::size_t> newBytes{0};

void* operator new(std::size_t n) {
  newBytes += n;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
// GCC sees the standard operator new inlined into callers and takes free() for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace lexivor {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::moBytes;

// The translations a lookup finds for one record (MO or PO), by the rule of the lookup.
template <class Message>
std::vector<std::string> formsOf(const Message& m) {
  if (!m.MsgIdPlural.empty()) return m.MsgStrPlural;
  if (!m.MsgStr.empty()) return {m.MsgStr};
  return {};
}

// Every key of the catalogue (the last record of a key counting) finds what its record holds, and
// the plural rule is the one of the header's language.
template <class File>
void expectAnswersAsRecords(const velvane::Result<File>& file,
                            const velvane::Result<std::shared_ptr<const translator>>& tr) {
  ASSERT_EQ(file.has_value(), tr.has_value());
  if (!file) {
    EXPECT_EQ(file.error().text, tr.error().text);
    return;
  }
  std::map<std::string, const typename decltype(File::Messages)::value_type*> last;
  for (const auto& m : file->Messages) last[makeMapKey(m.MsgContext, m.MsgId)] = &m;
  EXPECT_EQ((*tr)->MessageMap.size(), last.size());
  for (const auto& [key, m] : last) {
    const auto got = (*tr)->findMsgStrPlural(m->MsgContext, m->MsgId);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), formsOf(*m))
        << ::testing::PrintToString(key);
  }
  const std::string& language = file->MimeHeader.Language;
  EXPECT_EQ((*tr)->PluralFormula, plural::Formula(language.empty() ? "??" : language));
}

void expectSameAsRecords(const std::string& bytes) {
  expectAnswersAsRecords(mo::LoadData(bytes), newMoTranslator("test.mo", bytes));
}

void put32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>((v >> (8 * k)) & 0xff);
}

TEST(MoTranslator, AnswersAsTheRecordsSay) {
  // Strings that run past the end of the data are built in the parser's buffer, entry after
  // entry: the translator has to copy them. The data ends with the translations "abc", "de" and
  // "zz", each with its zero byte; entry 0 is the header.
  std::string padded =
      moBytes("de", {{"", "x", "", {"abc"}}, {"", "y", "", {"de"}}, {"", "z", "", {"zz"}}});
  const auto size = static_cast<std::uint32_t>(padded.size());
  const std::size_t idTable = 28, strTable = idTable + 8 * 4;
  put32(padded, strTable + 8 * 1, 13);  // "abc\0de\0zz\0" and three more zero bytes
  put32(padded, strTable + 8 * 1 + 4, size - 10);
  put32(padded, strTable + 8 * 2, 8);  // "de\0zz\0" and two more
  put32(padded, strTable + 8 * 2 + 4, size - 6);
  put32(padded, idTable + 8 * 3, 5);  // the msgid "zz\0" and two more: a plural msgid of zeros
  put32(padded, idTable + 8 * 3 + 4, size - 3);

  struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"contexts, plurals, duplicates",
       moBytes("de", {{"", "Hello", "", {"Hallo"}},
                      {"menu", "Open", "", {"Öffnen"}},
                      {"", "\x04no context", "", {"found without one"}},  // an empty context
                      {"", "file", "files", {"Datei", "Dateien"}},
                      {"", "empty forms", "s", {"", ""}},
                      {"", "Dup", "", {"first"}},
                      {"", "Dup", "", {"second"}},
                      {"", "Gone", "", {"there"}},
                      {"", "Gone", "", {""}}})},
      {"zero bytes in the texts",
       moBytes("", {{"", "with zero", "", {"a\0b"s}},
                    {"", "ends", "", {"replaced below"}},
                    {"", "ends\0"s, "", {"f0\0f1"s}},  // forms, but no plural msgid
                    {"",
                     "a\0b\x04"
                     "c"s,
                     "",
                     {"context with a zero byte"}}})},
      {"strings padded with zero bytes", padded},
      {"no entries", moBytes("de", {})},
      {"an error", "not a catalogue"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectSameAsRecords(c.bytes);
  }
}

TEST(MoTranslator, AnswersAsTheRecordsSayForSystemCatalogues) {
  // The largest catalogues installed, where the tables are large enough to show collisions.
  std::vector<std::pair<std::uintmax_t, std::string>> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator("/usr/share/locale", ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->path().extension() == ".mo" && it->is_regular_file(ec)) {
      files.emplace_back(it->file_size(ec), it->path());
    }
  }
  if (files.empty()) GTEST_SKIP() << "no MO files under /usr/share/locale";
  std::sort(files.rbegin(), files.rend());
  files.resize(std::min<std::size_t>(files.size(), 5));
  for (const auto& [size, path] : files) {
    SCOPED_TRACE(path);
    auto bytes = velvane::ReadWholeFile(path);
    ASSERT_TRUE(bytes.has_value());
    expectSameAsRecords(*bytes);
  }
}

// Entries may share strings. tests/data/mo/shared_strings.mo is 1500 bytes: 40 messages, m00 to
// m39, whose translations all point at one 600-byte string. Both paths read it.
TEST(MoTranslator, SharedStringsLoadThroughBothPaths) {
  const auto bytes =
      velvane::ReadWholeFile(std::string(VELVANE_TEST_DATA) + "/mo/shared_strings.mo");
  ASSERT_TRUE(bytes.has_value()) << bytes.error().text;
  const auto file = mo::LoadData(*bytes);
  ASSERT_TRUE(file.has_value()) << file.error().text;
  ASSERT_EQ(file->Messages.size(), 40u);
  const std::string shared = file->Messages[0].MsgStr;
  EXPECT_EQ(shared.size(), 600u);
  expectSameAsRecords(*bytes);
  const auto tr = newMoTranslator("shared_strings.mo", *bytes);
  ASSERT_TRUE(tr.has_value()) << tr.error().text;
  for (const char* id : {"m00", "m17", "m39"}) EXPECT_EQ((*tr)->PNGettext("", id, "", 0), shared);
}

// A small file whose 3000 translations all point at one 50,000-byte string: the records would
// copy 150 MB out of it, so LoadData refuses; the translator keeps views and answers, claiming
// little more than the file's own size.
TEST(MoTranslator, SharedStringsPastTheCopyBound) {
  const std::string text(50000, 'x');
  std::vector<testing::moEntry> entries{{"", "long", "", {text}}};
  for (int i = 0; i < 3000; ++i) entries.push_back({"", "id " + std::to_string(i), "", {""}});
  std::string bytes = moBytes("de", entries);
  const auto n = static_cast<std::uint32_t>(entries.size() + 1);  // the header entry too
  const auto at = static_cast<std::uint32_t>(bytes.find(text));
  for (std::uint32_t i = 1; i < n; ++i) {
    put32(bytes, 28 + 8 * n + 8 * i, 50000);
    put32(bytes, 28 + 8 * n + 8 * i + 4, at);
  }
  ASSERT_LT(bytes.size(), 150000u);

  EXPECT_EQ(mo::LoadData(bytes).error().text,
            "gettext: strings need more than 8 times the data and more than 64 MiB of memory");
  const std::size_t before = newBytes;
  const auto tr = newMoTranslator("hostile.mo", bytes);
  const std::size_t claimed = newBytes - before;
  ASSERT_TRUE(tr.has_value()) << tr.error().text;
  EXPECT_LT(claimed, std::size_t{1} << 20);
  EXPECT_EQ((*tr)->PNGettext("", "id 2999", "", 0), text);
  EXPECT_EQ((*tr)->PNGettext("", "long", "", 0), text);
}

// 2000 entries over one 40,000-byte string, in a file of under 100 kB. Views of the string would
// cost nothing, but each shape makes the load go over it once per entry: 80 MB, past the 64 MiB
// the budget allows.
TEST(MoTranslator, RefusesGoingOverSharedStringsOncePerEntry) {
  constexpr std::uint32_t kEntries = 2000, kLength = 40000;
  // Letters without repeats, so that stretches at different offsets are different keys.
  std::string text(kLength + kEntries, 'a');
  std::uint32_t x = 1;
  for (char& c : text) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>('a' + (x >> 16) % 26);
  }
  enum class Shape { distinctStretches, oneString, pluralTranslations };
  auto build = [&](Shape shape) {
    const bool plural = shape == Shape::pluralTranslations;
    // The first entry holds the text; every entry is then made to point into it.
    std::vector<testing::moEntry> entries{{"", plural ? "first" : text, "", {plural ? text : ""}}};
    for (std::uint32_t i = 1; i < kEntries; ++i) {
      entries.push_back({"", std::to_string(i), plural ? "s" : "", {""}});
    }
    std::string bytes = moBytes("de", entries);
    const auto at = static_cast<std::uint32_t>(bytes.find(text));
    const std::uint32_t n = kEntries + 1;  // the header entry too
    for (std::uint32_t i = 1; i < n; ++i) {
      const std::uint32_t field = plural ? 28 + 8 * n + 8 * i : 28 + 8 * i;
      put32(bytes, field, kLength);
      put32(bytes, field + 4, shape == Shape::distinctStretches ? at + i : at);
    }
    return bytes;
  };
  struct {
    const char* name;
    Shape shape;
  } cases[] = {
      {"every msgid a different stretch of the string", Shape::distinctStretches},
      {"every msgid the same string", Shape::oneString},
      {"small plural msgids, every translation the string", Shape::pluralTranslations},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = build(c.shape);
    ASSERT_LT(bytes.size(), 100000u);
    const auto tr = newMoTranslator("shape.mo", bytes);
    EXPECT_EQ(tr ? "loaded" : tr.error().text,
              "gettext: strings need more than 8 times the data and more than 64 MiB of memory");
    // The records, which copy what the translator goes over, refuse the file as well.
    EXPECT_FALSE(mo::LoadData(bytes).has_value());
  }
}

// Keys whose home slots, in any table of up to 65536 slots, lie in its first 64 under the hash the
// table uses: placing each one walks past every one placed before it.
std::vector<std::string> collidingKeys(std::size_t n) {
  std::vector<std::string> keys;
  for (std::uint64_t i = 0; keys.size() < n; ++i) {
    std::string key = "k" + std::to_string(i);
    if ((std::hash<std::string_view>{}(key)&0xffff) < 64) keys.push_back(std::move(key));
  }
  return keys;
}

// 1000 keys in one cluster cost half a million probe steps, 4 MB of the budget, in a file of 20
// kB; 1000 ordinary keys cost about 1500. A budget of 1 MiB refuses the first and loads the second.
TEST(Translator, KeysMadeToCollidePayForTheirProbes) {
  constexpr std::size_t kKeys = 1000;
  std::vector<std::string> ordinary;
  for (std::size_t i = 0; i < kKeys; ++i) ordinary.push_back("k" + std::to_string(i));
  const std::vector<std::string> colliding = collidingKeys(kKeys);

  auto load = [](bool po, const std::vector<std::string>& keys, Budget& budget) {
    if (po) {
      std::string text;
      for (const std::string& k : keys) text += "msgid \"" + k + "\"\nmsgstr \"v\"\n\n";
      return newPoTranslator("keys.po", text, budget);
    }
    std::vector<testing::moEntry> entries;
    for (const std::string& k : keys) entries.push_back({"", k, "", {"v"}});
    return newMoTranslator("keys.mo", moBytes("", entries), budget);
  };
  for (const bool po : {false, true}) {
    SCOPED_TRACE(po ? "PO" : "MO");
    Budget forColliding(0, 1 << 20);
    const auto refused = load(po, colliding, forColliding);
    EXPECT_EQ(refused ? "loaded" : refused.error().text,
              "gettext: strings need more than 8 times the data and more than 64 MiB of memory");
    Budget forOrdinary(0, 1 << 20);
    const auto loaded = load(po, ordinary, forOrdinary);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().text;
    EXPECT_EQ((*loaded)->PNGettext("", "k999", "", 0), "v");
  }
}

TEST(MoTranslator, KeepsItsBytesAlive) {
  auto bytes =
      moBytes("de", {{"", "Hello", "", {"Hallo"}}, {"", "file", "files", {"Datei", "Dateien"}}});
  auto tr = newMoTranslator("config_de.mo", bytes);
  ASSERT_TRUE(tr.has_value()) << tr.error().text;
  // The caller's bytes change and go; the translator answers from its own.
  bytes.assign(bytes.size(), '\0');
  bytes = std::string();
  EXPECT_EQ((*tr)->PNGettext("", "Hello", "", 0), "Hallo");
  EXPECT_EQ((*tr)->PNGettext("", "file", "files", 1), "Datei");
  EXPECT_EQ((*tr)->PNGettext("", "file", "files", 2), "Dateien");
}

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::string poEntries(std::size_t count, std::string_view msgstr) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += "msgid \"k" + std::to_string(1000000 + i).substr(1) + "\"\nmsgstr \"";
    text.append(msgstr).append("\"\n\n");
  }
  return text;
}

// The PO translator keeps only keys and translations, copied from the entries as the reader hands
// them over: it answers as the records that LoadData makes from the same text say, and nothing of
// the caller's text is needed once it is made.
TEST(PoTranslator, AnswersAsTheRecordsSay) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"contexts, plurals, duplicates",
       "msgid \"\"\nmsgstr \"Language: ru\\n\"\n\n"
       "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Öffnen\"\n\n"
       "msgid \"Open\"\nmsgstr \"Offen\"\n\n"
       "msgid \"file\"\nmsgid_plural \"files\"\nmsgstr \"not a form\"\nmsgstr[2] \"x\"\n\n"
       "msgid \"one\"\nmsgstr[0] \"no plural msgid\"\nmsgstr \"kept\"\n\n"
       "msgid \"Dup\"\nmsgstr \"first\"\n\nmsgid \"Dup\"\nmsgstr \"second\"\n\n"
       "msgid \"Gone\"\nmsgstr \"there\"\n\nmsgid \"Gone\"\nmsgstr \"\"\n\n"
       "msgid \"long\"\nmsgstr \"" +
           std::string(40000, 'x') + "\"\n"},
      {"a header entry without msgstr changes nothing",
       "msgid \"\"\nmsgstr \"Language: de\\n\"\n\n# c\nmsgid \"\"\nmsgstr \"\"\n\nmsgid "
       "\"a\"\nmsgstr \"b\""},
      {"entries over many blocks of texts", poEntries(20000, "a translation of some length")},
      {"an invalid line after entries", "msgid \"a\"\nmsgstr \"b\"\n\nbad"},
      {"no entries", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    const auto tr = newPoTranslator("test.po", text);
    text.assign(text.size(), '#');
    expectAnswersAsRecords(po::LoadData(c.text), tr);
  }
  for (const char* name : {"basic.po", "plural.po", "previous.po", "crlf.po"}) {
    SCOPED_TRACE(name);
    const auto text = velvane::ReadWholeFile(std::string(VELVANE_TEST_DATA) + "/po/" + name);
    ASSERT_TRUE(text) << text.error().text;
    expectAnswersAsRecords(po::LoadData(*text), newPoTranslator(name, *text));
  }
}

// What the PO translator keeps is far less than the records: an ordinary catalogue of tiny
// entries loads under 8 times its size, what a bind of it alone gives above the floor, while
// texts that make many entries, flags or references for their size are refused there.
TEST(PoTranslator, BudgetCoversWhatItKeeps) {
  const struct {
    const char* name;
    std::string text;
    bool loads;
  } cases[] = {
      {"ordinary entries", poEntries(3600, "v"), true},
      {"tiny entries", repeat("msgid \"a\"\n\n", 9000), false},
      {"a flags line of commas", "#," + std::string(100000, ',') + "\nmsgid \"a\"", false},
      {"a reference line", "#:" + repeat(" a:1", 25000) + "\nmsgid \"a\"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Budget budget(c.text.size(), 0);
    const auto tr = newPoTranslator("test.po", c.text, budget);
    if (!c.loads) {
      EXPECT_EQ(tr ? "loaded" : tr.error().text, "gettext: " + std::string(kBudgetExceeded));
      continue;
    }
    ASSERT_TRUE(tr) << tr.error().text;
    EXPECT_EQ((*tr)->MessageMap.size(), 3600u);
  }
}

}  // namespace
}  // namespace lexivor
