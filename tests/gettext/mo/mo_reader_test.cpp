#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gettext/mo/reader.h"

namespace lexivor::mo {

// Readable failure output: texts with their zero bytes escaped.
// Found by gtest through argument-dependent lookup, so it lives in the records' namespace.
void PrintTo(const Message& m, std::ostream* os) {
  auto q = [&](const std::string& s) { *os << testing::PrintToString(s) << " "; };
  *os << "{";
  q(m.MsgContext), q(m.MsgId), q(m.MsgIdPlural), q(m.MsgStr);
  *os << testing::PrintToString(m.MsgStrPlural) << "}";
}

namespace {

using namespace std::string_literals;

// Lays entries out as msgfmt does: fixed part, msgid table, translation table, then each string
// followed by a zero byte. Tests patch the bytes afterwards to make the broken shapes.
struct MoBuilder {
  bool big = false;
  std::vector<std::pair<std::string, std::string>> entries;

  static constexpr std::size_t kIdTable = 28;
  std::size_t StrTable() const { return kIdTable + 8 * entries.size(); }

  std::string Build() const {
    std::string out(StrTable() + 8 * entries.size(), '\0');
    Put32(out, 0, 0x950412de);
    const auto n = static_cast<std::uint32_t>(entries.size());
    Put32(out, 8, n);
    Put32(out, 12, kIdTable);
    Put32(out, 16, static_cast<std::uint32_t>(StrTable()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      for (int which = 0; which < 2; ++which) {
        const std::string& s = which == 0 ? entries[i].first : entries[i].second;
        const std::size_t entry = (which == 0 ? kIdTable : StrTable()) + 8 * i;
        Put32(out, entry, static_cast<std::uint32_t>(s.size()));
        Put32(out, entry + 4, static_cast<std::uint32_t>(out.size()));
        out += s;
        out += '\0';
      }
    }
    return out;
  }

  void Put32(std::string& b, std::size_t at, std::uint32_t v) const {
    for (int k = 0; k < 4; ++k) {
      const int shift = big ? 24 - 8 * k : 8 * k;
      b[at + k] = static_cast<char>((v >> shift) & 0xff);
    }
  }
  // Byte position of the length (field 0) or offset (field 1) of entry i's msgid or translation.
  std::size_t IdField(std::size_t i, int field) const { return kIdTable + 8 * i + 4 * field; }
  std::size_t StrField(std::size_t i, int field) const { return StrTable() + 8 * i + 4 * field; }
};

std::string Fixture(const std::string& name) { return std::string(VELVANE_TEST_BIN) + "/" + name; }

TEST(MoReader, FormatErrors) {
  MoBuilder one;
  one.entries = {{"a", "b"}};
  const std::string valid = one.Build();
  auto patched = [&](std::size_t at, std::uint32_t v) {
    std::string b = valid;
    one.Put32(b, at, v);
    return b;
  };
  // Two entries whose tables end early by `left` bytes after the start of the msgid table.
  auto countTwoWithTableBytes = [&](std::size_t left) {
    std::string b = valid.substr(0, 28);
    one.Put32(b, 8, 2);
    return b + std::string(left, '\0');
  };

  struct Case {
    const char* name;
    std::string data;
    const char* error;
  } cases[] = {
      {"empty", "", "gettext: EOF"},
      {"three bytes", "\xde\x12\x04"s, "gettext: unexpected EOF"},
      {"bad magic", "\x00\x00\x00\x00"s + std::string(24, '\0'), "gettext: invalid magic number"},
      {"magic only", valid.substr(0, 4), "gettext: EOF"},
      {"magic and one byte", valid.substr(0, 5), "gettext: unexpected EOF"},
      {"fixed part cut", valid.substr(0, 27), "gettext: unexpected EOF"},
      {"revision 2", patched(4, 2), "gettext: invalid version number"},
      {"revision 0x20000", patched(4, 0x20000), "gettext: invalid version number"},
      {"msgid table at end", countTwoWithTableBytes(0), "gettext: EOF"},
      {"msgid table cut in a value", countTwoWithTableBytes(3), "gettext: unexpected EOF"},
      {"msgid table cut between values", countTwoWithTableBytes(12), "gettext: EOF"},
      {"msgid table past the data", patched(12, 0xfffffff0), "gettext: EOF"},
      {"translation table cut", patched(16, static_cast<std::uint32_t>(valid.size() - 6)),
       "gettext: unexpected EOF"},
      {"msgid offset at the end", patched(one.IdField(0, 1), valid.size()), "gettext: EOF"},
      {"translation offset past the end", patched(one.StrField(0, 1), valid.size() + 100),
       "gettext: EOF"},
      {"negative translation offset", patched(one.StrField(0, 1), 0x80000000),
       "gettext: negative translation offset"},
      {"negative translation length", patched(one.StrField(0, 0), 0xffffffff),
       "gettext: invalid string length"},
      {"msgid longer than the data", patched(one.IdField(0, 0), valid.size() + 1),
       "gettext: invalid string length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto f = LoadData(c.data);
    ASSERT_FALSE(f.has_value());
    EXPECT_EQ(f.error().text, c.error);
  }

  // The zero-length header entry needs its offset inside the data too.
  MoBuilder header;
  header.entries = {{"", "Language: de\n"}};
  std::string h = header.Build();
  header.Put32(h, header.IdField(0, 1), static_cast<std::uint32_t>(h.size()));
  EXPECT_EQ(LoadData(h).error().text, "gettext: EOF");
}

TEST(MoReader, AcceptedRevisionsInBothByteOrders) {
  for (bool big : {false, true}) {
    for (std::uint32_t rev : {0u, 1u, 0x10000u, 0x10001u}) {
      SCOPED_TRACE(testing::Message() << "big=" << big << " rev=" << rev);
      MoBuilder b;
      b.big = big;
      std::string data = b.Build();
      b.Put32(data, 4, rev);
      const auto f = LoadData(data);
      ASSERT_TRUE(f.has_value()) << f.error().text;
      // Bytes 4 to 7 are read as two 16-bit numbers in the file's order.
      EXPECT_EQ(f->MajorVersion, big ? rev >> 16 : rev & 0xffff);
      EXPECT_EQ(f->MinorVersion, big ? rev & 0xffff : rev >> 16);
      EXPECT_EQ(f->MagicNumber, big ? 0xde120495u : 0x950412deu);
    }
  }
}

TEST(MoReader, ZeroEntriesIgnoreTableOffsets) {
  MoBuilder b;
  std::string data = b.Build();
  b.Put32(data, 12, 0xffffffff);
  b.Put32(data, 16, 0xfffffff0);
  b.Put32(data, 20, 7);
  b.Put32(data, 24, 0x1234);
  const auto f = LoadData(data);
  ASSERT_TRUE(f.has_value()) << f.error().text;
  EXPECT_EQ(f->MsgIdOffset, 0xffffffffu);
  EXPECT_EQ(f->HashSize, 7u);
  EXPECT_EQ(f->HashOffset, 0x1234u);
  EXPECT_TRUE(f->Messages.empty());
  EXPECT_EQ(f->MimeHeader, Header{});
}

TEST(MoReader, SplitsContextPluralsAndTranslations) {
  MoBuilder b;
  b.entries = {
      {"ctx\x04id", "plain"},
      {"one\0many"s, "eins\0viele"s},
      {"ctx\x04one\0many"s, "x\0\0z"s},
      {"a\0b\x04"
       "c"s,
       "t"},                   // the context split looks at the whole msgid string first
      {"id", "with\0zero"s},   // no plural part: the translation is kept whole
      {"ends\0"s, "f0\0f1"s},  // an empty plural msgid still makes a plural entry
      {"empty\0forms"s, ""},   // an empty translation gives one empty form
      {"dup", "first"},
      {"dup", "second"},
  };
  const auto f = LoadData(b.Build());
  ASSERT_TRUE(f.has_value()) << f.error().text;
  const std::vector<Message> want = {
      {"ctx", "id", "", "plain", {}},
      {"", "one", "many", "", {"eins", "viele"}},
      {"ctx", "one", "many", "", {"x", "", "z"}},
      {"a\0b"s, "c", "", "t", {}},
      {"", "id", "", "with\0zero"s, {}},
      {"", "ends", "", "", {"f0", "f1"}},
      {"", "empty", "forms", "", {""}},
      {"", "dup", "", "first", {}},
      {"", "dup", "", "second", {}},
  };
  EXPECT_EQ(f->Messages, want);
  EXPECT_EQ(f->MsgIdCount, want.size());
}

TEST(MoReader, StringsRunningPastTheEndArePaddedWithZeros) {
  MoBuilder b;
  b.entries = {{"shared", "abc"}};
  std::string data = b.Build();
  // The translation is the last string: it runs 5 bytes past its own zero byte and the data.
  b.Put32(data, b.StrField(0, 0), 3 + 6);
  // The msgid points into the translation's bytes: strings may overlap.
  b.Put32(data, b.IdField(0, 0), 2);
  b.Put32(data, b.IdField(0, 1), static_cast<std::uint32_t>(data.size() - 3));
  const auto f = LoadData(data);
  ASSERT_TRUE(f.has_value()) << f.error().text;
  ASSERT_EQ(f->Messages.size(), 1u);
  EXPECT_EQ(f->Messages[0].MsgId, "bc");
  EXPECT_EQ(f->Messages[0].MsgStr, "abc\0\0\0\0\0\0"s);
}

TEST(MoReader, BoundsWhatEntriesSharingStringsMakeItCopy) {
  // n entries whose translations all point at one stretch of `len` bytes of the data. Records
  // copy every string, and keep one string per plural form: LoadData reads such a file until its
  // copies would pass both 8 times the data and 64 MiB.
  auto build = [](std::size_t n, std::size_t len, bool plural) {
    MoBuilder b;
    b.entries.assign(n, {plural ? "id\0ids"s : "id"s, ""});
    const std::string text(len, plural ? '\0' : 'x');
    b.entries[0].second = text;
    std::string data = b.Build();
    const auto at = data.find(text, b.StrTable() + 8 * n);
    for (std::size_t i = 0; i < n; ++i) {
      b.Put32(data, b.StrField(i, 0), static_cast<std::uint32_t>(len));
      b.Put32(data, b.StrField(i, 1), static_cast<std::uint32_t>(at));
    }
    return data;
  };
  struct {
    const char* name;
    std::size_t n, len;
    bool plural, loads;
  } cases[] = {
      {"a few", 4, 4000, false, true},
      {"8 MB from 36 kB: over 8 times the data, under 64 MiB", 2000, 4000, false, true},
      {"80 MB from 72 kB", 2000, 40000, false, false},
      {"4 MB of zero bytes, 4 million forms", 100, 40000, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto f = LoadData(build(c.n, c.len, c.plural));
    ASSERT_EQ(f.has_value(), c.loads);
    if (c.loads) {
      EXPECT_EQ(f->Messages.size(), c.n);
      EXPECT_EQ(f->Messages.back().MsgStr.size(), c.len);
    } else {
      EXPECT_EQ(f.error().text,
                "gettext: strings need more than 8 times the data and more than 64 MiB of memory");
    }
  }
}

// Keeps nothing and charges nothing, so that what a parse refuses is the parser's own work.
struct IgnoreEntries final : EntryVisitor {
  bool Start(std::uint32_t, Budget&) override { return true; }
  bool Entry(const MessageView&, Budget&) override { return true; }
};

TEST(MoReader, ChargesItsOwnPassesOverSharedStrings) {
  // 2000 entries whose msgid or translation strings are all one 40,000-byte string of a 72 kB
  // file: the parser goes over 80 MB to split the msgids, or to build translations that run past
  // the end of the data, whatever the visitor keeps.
  constexpr std::size_t n = 2000, len = 40000;
  struct {
    const char* name;
    bool msgids;
  } cases[] = {
      {"every msgid one long string", true},
      {"every translation running 40,000 bytes from the last byte on", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MoBuilder b;
    b.entries.assign(n, {"id", "t"});
    const std::string text(len, 'x');
    b.entries[0].second = text;
    std::string data = b.Build();
    const auto at = c.msgids ? data.find(text, b.StrTable() + 8 * n) : data.size() - 1;
    for (std::size_t i = 0; i < n; ++i) {
      b.Put32(data, c.msgids ? b.IdField(i, 0) : b.StrField(i, 0), len);
      b.Put32(data, c.msgids ? b.IdField(i, 1) : b.StrField(i, 1), static_cast<std::uint32_t>(at));
    }
    IgnoreEntries ignore;
    const auto f = ParseData(data, ignore);
    EXPECT_EQ(f ? "parsed" : f.error().text,
              "gettext: strings need more than 8 times the data and more than 64 MiB of memory");
  }
}

TEST(MoReader, HeaderEntries) {
  MoBuilder none;
  none.entries = {{"a", "b"}};
  EXPECT_EQ(LoadData(none.Build())->MimeHeader, Header{});

  // Two header entries are both parsed into the one header; they are not messages.
  MoBuilder two;
  two.entries = {{"", "Language: de\nX-A: 1\n"}, {"a", "b"}, {"", "Language: fr\nX-B: 2"}};
  const auto f = LoadData(two.Build());
  ASSERT_TRUE(f.has_value()) << f.error().text;
  EXPECT_EQ(f->MimeHeader.Language, "fr");
  EXPECT_EQ(f->MimeHeader.UnknowFields,
            (std::map<std::string, std::string>{{"X-A", "1"}, {"X-B", "2"}}));
  EXPECT_EQ(f->Messages.size(), 1u);
}

TEST(MoReader, ReadsMsgfmtOutputInBothByteOrders) {
  const auto little = Load(Fixture("catalogue_little.mo"));
  const auto big = Load(Fixture("catalogue_big.mo"));
  ASSERT_TRUE(little.has_value()) << little.error().text;
  ASSERT_TRUE(big.has_value()) << big.error().text;
  EXPECT_EQ(little->MagicNumber, 0x950412deu);
  EXPECT_EQ(big->MagicNumber, 0xde120495u);
  EXPECT_EQ(little->MsgIdCount, 6u);

  Header h;
  h.ProjectIdVersion = "demo 1.0";
  h.PORevisionDate = "2024-01-02 03:04+0100";
  h.Language = "de";
  h.MimeVersion = "1.0";
  h.ContentType = "text/plain; charset=UTF-8";
  h.ContentTransferEncoding = "8bit";
  h.PluralForms = "nplurals=2; plural=(n != 1);";
  h.UnknowFields = {{"X-Custom", "yes: really"}};
  // msgfmt sorts by the msgid string (context first) and drops untranslated entries.
  const std::vector<Message> messages = {
      {"", "%d file", "%d files", "", {"%d Datei", "%d Dateien"}},
      {"", "Hello", "", "Hallo", {}},
      {"", "Line\nbreak", "", "Zeile\nUmbruch", {}},
      {"dialog", "%d item", "%d items", "", {"%d Element", "%d Elemente"}},
      {"menu", "Open", "", "Öffnen", {}},
  };
  for (const auto* f : {&*little, &*big}) {
    EXPECT_EQ(f->MimeHeader, h);
    EXPECT_EQ(f->Messages, messages);
  }
}

TEST(MoReader, BrokenFilesOnDisk) {
  const std::string dir = std::string(VELVANE_TEST_DATA) + "/mo/";
  struct Case {
    const char* file;
    const char* error;
  } cases[] = {
      {"empty.mo", "gettext: EOF"},
      {"three_bytes.mo", "gettext: unexpected EOF"},
      {"bad_magic.mo", "gettext: invalid magic number"},
      {"bad_version.mo", "gettext: invalid version number"},
      {"cut_table.mo", "gettext: unexpected EOF"},
      {"string_at_end.mo", "gettext: EOF"},
      {"negative_offset.mo", "gettext: negative translation offset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto f = Load(dir + c.file);
    ASSERT_FALSE(f.has_value());
    EXPECT_EQ(f.error().text, c.error);
  }
  // A read error is the file system's, without the format prefix.
  EXPECT_EQ(Load(dir + "missing.mo").error().text,
            "open " + dir + "missing.mo: No such file or directory");
}

TEST(MoReader, EverySystemCatalogueLoads) {
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator("/usr/share/locale", ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (it->path().extension() == ".mo" && it->is_regular_file()) files.push_back(it->path());
  }
  if (files.empty()) GTEST_SKIP() << "no MO files under /usr/share/locale";
  for (const std::string& path : files) {
    const auto f = Load(path);
    EXPECT_TRUE(f.has_value()) << path << ": " << f.error().text;
  }
}

}  // namespace
}  // namespace lexivor::mo
