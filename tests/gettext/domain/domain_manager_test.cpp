// Lookups through the domain manager: binding, unbinding, the current domain, the exact locale
// match, plural forms and their fallbacks, and how catalogue files are chosen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gettext/domain/domain_manager.h"
#include "gettext/fs/memory_source.h"
#include "gettext/lookup.h"
#include "mo_builder.h"
#include "zip_builder.h"

namespace lexivor {
namespace {

namespace fs = std::filesystem;
using testing::moBytes;

std::string path(const std::string& locale, const std::string& ext) {
  return "loc/" + locale + "/LC_MESSAGES/config" + ext;
}

std::unique_ptr<Source> memory(MemorySource::Files files) {
  return std::make_unique<MemorySource>("loc", std::move(files));
}

// de: German rule (n != 1); sl: Slovenian rule (four forms); xx: no Language header, rule "??";
// default: the locale used when none is detected.
MemorySource::Files catalogues() {
  return {
      {path("de", ".mo"), moBytes("de", {{"", "Hello", "", {"Hallo"}},
                                         {"", "Empty", "", {""}},
                                         {"", "file", "files", {"Datei", "Dateien"}},
                                         {"", "dog", "dogs", {"Hund", ""}},
                                         {"", "cat", "cats", {"", "Katzen"}},
                                         {"", "Dup", "", {"first"}},
                                         {"", "Dup", "", {"second"}},
                                         {"menu", "Open", "", {"Öffnen"}}})},
      {path("sl", ".mo"), moBytes("sl", {{"", "tree", "trees", {"drevo", "drevesi"}}})},
      {path("xx", ".mo"), moBytes("", {{"", "file", "files", {"first form", "second form"}}})},
      {path("default", ".mo"), moBytes("en", {{"", "Hello", "", {"Hello from default"}}})},
  };
}

TEST(DomainManager, Lookups) {
  struct {
    const char* name;
    const char* locale;
    const char* setDomain;  // null: SetDomain is not called
    const char* ctx;
    const char* msgid;
    const char* plural;
    std::int64_t n;
    const char* want;
  } cases[] = {
      {"translated", "de", "config", "", "Hello", "", 0, "Hallo"},
      {"no SetDomain", "de", nullptr, "", "Hello", "", 0, "Hello"},
      {"SetDomain of nothing", "de", "", "", "Hello", "", 0, "Hello"},
      {"unbound domain", "de", "other", "", "Hello", "", 0, "Hello"},
      {"empty locale", "", "config", "", "Hello", "", 0, "Hello"},
      {"locale default", "default", "config", "", "Hello", "", 0, "Hello from default"},
      {"de_DE does not fall back to de", "de_DE", "config", "", "Hello", "", 0, "Hello"},
      {"no such message", "de", "config", "", "Bye", "", 0, "Bye"},
      {"empty MsgStr", "de", "config", "", "Empty", "", 0, "Empty"},
      {"German rule gives form 1 for 0", "de", "config", "", "file", "", 0, "Dateien"},
      {"German rule gives form 0 for 1", "de", "config", "", "file", "files", 1, "Datei"},
      {"no Language: form 0", "xx", "config", "", "file", "", 0, "first form"},
      {"index past the forms: the last", "sl", "config", "", "tree", "", 0, "drevesi"},
      {"empty form, index 1: msgid_plural", "de", "config", "", "dog", "dogs", 2, "dogs"},
      {"empty form, no msgid_plural: msgid", "de", "config", "", "dog", "", 2, "dog"},
      {"empty form, index 0: msgid", "de", "config", "", "cat", "cats", 1, "cat"},
      {"missing, index 1: msgid_plural", "de", "config", "", "bird", "birds", 5, "birds"},
      {"missing, index 0: msgid", "de", "config", "", "bird", "birds", 1, "bird"},
      {"the later duplicate wins", "de", "config", "", "Dup", "", 0, "second"},
      {"context found with context", "de", "config", "menu", "Open", "", 0, "Öffnen"},
      {"context entry not found without", "de", "config", "", "Open", "", 0, "Open"},
      {"other context", "de", "config", "file", "Open", "", 0, "Open"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    domainManager m(c.locale, emptyTranslator());
    m.BindSource("config", memory(catalogues()));
    if (c.setDomain != nullptr) m.SetDomain(c.setDomain);
    EXPECT_EQ(m.PNGettext(c.ctx, c.msgid, c.plural, c.n), c.want);
  }
}

TEST(DomainManager, SetDomainOfNothingKeepsTheCurrentDomain) {
  domainManager m("de", emptyTranslator());
  m.BindSource("config", memory(catalogues()));
  m.SetDomain("config");
  m.SetDomain("");
  EXPECT_EQ(m.PNGettext("", "Hello", "", 0), "Hallo");
}

// The manager keeps its own copy of the empty translator: the natural call passes a temporary,
// which is gone by the time a locale without a catalogue is bound and looked up.
TEST(DomainManager, KeepsItsOwnEmptyTranslator) {
  domainManager m("de", makeEmptyTranslator());
  m.SetDomain("config");
  m.BindSource("config", memory({{"loc/de/LC_MESSAGES/", std::string()}}));
  EXPECT_EQ(m.PNGettext("", "Hello", "", 0), "Hello");
  EXPECT_EQ(m.PNGettext("", "file", "files", 2), "file");  // rule "??": form 0 for every count
}

TEST(DomainManager, BindAndUnbind) {
  domainManager m("fr", emptyTranslator());
  m.SetDomain("config");
  // Unbinding a domain that was never bound changes nothing.
  m.Bind("config", "", "");
  EXPECT_EQ(m.PNGettext("", "Hello", "", 0), "Hello");

  m.BindSource("config",
               memory({{path("de", ".mo"), moBytes("de", {{"", "Hello", "", {"Hallo"}}})},
                       {path("fr", ".mo"), moBytes("fr", {{"", "Hello", "", {"Salut"}}})}}));
  EXPECT_EQ(m.PNGettext("", "Hello", "", 0), "Salut");

  // A new binding replaces every translator of the old one: fr is gone from the new source.
  m.BindSource("config",
               memory({{path("de", ".mo"), moBytes("de", {{"", "Hello", "", {"Hallo"}}})}}));
  EXPECT_EQ(m.PNGettext("", "Hello", "", 0), "Hello");

  m.BindSource("config",
               memory({{path("fr", ".mo"), moBytes("fr", {{"", "Hello", "", {"Bonjour"}}})}}));
  EXPECT_EQ(m.PNGettext("", "Hello", "", 0), "Bonjour");

  // An empty path unbinds, whatever the zip data; the current domain stays "config".
  m.Bind("config", "", "not empty");
  EXPECT_EQ(m.PNGettext("", "Hello", "", 0), "Hello");

  // An empty domain changes nothing.
  m.BindSource("config",
               memory({{path("fr", ".mo"), moBytes("fr", {{"", "Hello", "", {"Salut"}}})}}));
  m.Bind("", "", "");
  EXPECT_EQ(m.PNGettext("", "Hello", "", 0), "Salut");
}

TEST(DomainManager, ChoosesTheCatalogueFile) {
  const std::string goodPo =
      "msgid \"\"\nmsgstr \"Language: de\\n\"\n\nmsgid \"Hello\"\nmsgstr \"from po\"\n";
  struct {
    const char* name;
    MemorySource::Files files;
    const char* want;
  } cases[] = {
      {"MO before PO",
       {{path("de", ".mo"), moBytes("de", {{"", "Hello", "", {"from mo"}}})},
        {path("de", ".po"), goodPo}},
       "from mo"},
      {"PO when the MO is missing", {{path("de", ".po"), goodPo}}, "from po"},
      {"PO when reading the MO fails",
       {{path("de", ".mo"), velvane::Fail("read error")}, {path("de", ".po"), goodPo}},
       "from po"},
      {"an MO that does not parse is not replaced by the PO",
       {{path("de", ".mo"), std::string("not a catalogue")}, {path("de", ".po"), goodPo}},
       "Hello"},
      {"a PO that does not parse", {{path("de", ".po"), std::string("garbage\n")}}, "Hello"},
      {"a locale folder without catalogues", {{"loc/de/LC_MESSAGES/", std::string()}}, "Hello"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    domainManager m("de", emptyTranslator());
    m.BindSource("config", memory(std::move(c.files)));
    m.SetDomain("config");
    EXPECT_EQ(m.PNGettext("", "Hello", "", 0), c.want);
  }
}

// A temporary folder that is also the working directory while the object lives.
class TempCwd {
 public:
  TempCwd() : old_(fs::current_path()) {
    std::string tmpl = (fs::temp_directory_path() / "lexivor-domain-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    fs::current_path(dir_);
  }
  ~TempCwd() {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path old_;
  fs::path dir_;
};

void writeFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

TEST(DomainManager, CatalogueOfLengthZeroReadsNothingElse) {
  TempCwd cwd;
  // Decoys named after the translators, in the working directory: they must never be read.
  writeFile(cwd.dir() / "config_de.mo", moBytes("de", {{"", "Hello", "", {"decoy mo"}}}));
  writeFile(cwd.dir() / "config_de.po", "msgid \"Hello\"\nmsgstr \"decoy po\"\n");

  for (const char* ext : {".mo", ".po"}) {
    SCOPED_TRACE(ext);
    domainManager m("de", emptyTranslator());
    m.BindSource("config", memory({{path("de", ext), std::string()}}));
    m.SetDomain("config");
    EXPECT_EQ(m.PNGettext("", "Hello", "", 0), "Hello");
  }
  // The same from a directory: a file of length 0 is read as what it is. Reading it succeeded,
  // so the PO file beside it is not read either.
  writeFile(cwd.dir() / "locale/de/LC_MESSAGES/config.mo", "");
  writeFile(cwd.dir() / "locale/de/LC_MESSAGES/config.po", "msgid \"Hello\"\nmsgstr \"po\"\n");
  domainManager m("de", emptyTranslator());
  m.Bind("config", (cwd.dir() / "locale").string(), "");
  m.SetDomain("config");
  EXPECT_EQ(m.PNGettext("", "Hello", "", 0), "Hello");

  for (auto made : {newMoTranslator("config_de.mo", ""), newPoTranslator("config_de.po", "")}) {
    if (made) {
      EXPECT_EQ((*made)->PNGettext("", "Hello", "", 0), "Hello");
    }
  }
}

TEST(DomainManager, BindsDirectoriesByPath) {
  TempCwd cwd;
  writeFile(cwd.dir() / "locale/de/LC_MESSAGES/config.mo",
            moBytes("de", {{"", "Hello", "", {"Hallo"}}}));
  domainManager m("de", emptyTranslator());
  m.SetDomain("config");
  m.Bind("config", (cwd.dir() / "locale").string(), "");
  EXPECT_EQ(m.PNGettext("", "Hello", "", 0), "Hallo");

  // A path that cannot be examined still binds, to a source without locales.
  m.Bind("config", (cwd.dir() / "missing").string(), "");
  EXPECT_EQ(m.PNGettext("", "Hello", "", 0), "Hello");
}

// A bound catalogue is the translator's own copy: changing the file in place afterwards (as cp
// and msgfmt -o do, truncating it first) changes no answer and cannot make a lookup fail.
TEST(DomainManager, CatalogueChangedOnDiskAfterBinding) {
  TempCwd cwd;
  const fs::path file = cwd.dir() / "locale/de/LC_MESSAGES/config.mo";
  auto catalogue = [](const std::string& text) {
    std::vector<testing::moEntry> entries{{"", "Hello", "", {text}}};
    for (int i = 0; i < 2000; ++i) {
      entries.push_back({"", "msg " + std::to_string(i), "", {text + " " + std::to_string(i)}});
    }
    return moBytes("de", entries);
  };
  const std::string first = catalogue("Hallo"), second = catalogue("Hullo");
  ASSERT_EQ(first.size(), second.size());
  writeFile(file, first);
  domainManager m("de", emptyTranslator());
  m.SetDomain("config");
  m.Bind("config", (cwd.dir() / "locale").string(), "");
  auto expectFirst = [&] {
    EXPECT_EQ(m.PNGettext("", "Hello", "", 0), "Hallo");
    EXPECT_EQ(m.PNGettext("", "msg 1999", "", 0), "Hallo 1999");
  };
  expectFirst();

  auto overwriteInPlace = [&] {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out << second;
  };
  overwriteInPlace();
  expectFirst();
  std::ofstream(file, std::ios::binary | std::ios::trunc).close();
  expectFirst();
  overwriteInPlace();
  expectFirst();
}

// Lookups on other threads while the domain is bound again and again: every answer is one of
// the two catalogues' texts or the msgid, never a text of a freed translator.
// Points the translations of entries [first, last) of an MO catalogue that moBytes wrote (28 bytes
// of fixed part, then the msgid table, then the translation table) at the translation of entry
// `from`, so that they share one string.
std::string shareTranslation(std::string bytes, std::size_t from, std::size_t first,
                             std::size_t last) {
  const std::size_t n =
      static_cast<unsigned char>(bytes[8]) | std::size_t{static_cast<unsigned char>(bytes[9])} << 8;
  const std::size_t table = 28 + 8 * n;
  for (std::size_t i = first; i < last; ++i) {
    bytes.replace(table + 8 * i, 8, bytes, table + 8 * from, 8);
  }
  return bytes;
}

// A bind's work and memory come out of one budget for all its locales, sized from the bytes its
// source holds (here with a floor of 1 MiB). Each crafted source is refused where that budget
// runs out, so its last locale (the one lookups use) gets the empty translator; an ordinary source
// of about the same size loads.
TEST(DomainManager, OneBudgetPerBind) {
  constexpr std::uint64_t kFloor = 1 << 20;
  // Twelve locales of 300 plural entries, each translation 100 zero bytes: 101 forms, 0.5 MB of
  // views a locale. Each locale alone stays under the floor; all twelve pass it.
  auto manyLocales = [](bool crafted) {
    MemorySource::Files files;
    std::vector<testing::moEntry> entries;
    for (int i = 0; i < 300; ++i) {
      const std::string id = "file" + std::to_string(i);
      entries.push_back({"", id, id + "s",
                         crafted ? std::vector<std::string>(101)
                                 : std::vector<std::string>{std::string(99, 'x'), "y"}});
    }
    entries.push_back({"", "Hello", "", {"Hallo"}});
    for (int l = 0; l < 12; ++l) {
      files[path("l" + std::to_string(10 + l), ".mo")] = moBytes("de", entries);
    }
    return files;
  };
  // 120 header entries sharing one text of 600 short lines: each parse costs 600 lines, so 120
  // of them cost far more than the text's bytes, which the file holds once.
  auto sharedHeader = [](bool crafted) {
    std::string text;
    for (int i = 0; i < 600; ++i) text += "K" + std::to_string(i) + ":\n";
    // Entry 0 is moBytes' own header; entries 1 to 120 are the header entries added here.
    std::vector<testing::moEntry> entries{{"", "", "", {text}}};
    for (int i = 1; i < (crafted ? 120 : 1); ++i) entries.push_back({"", "", "", {""}});
    entries.push_back({"", "Hello", "", {"Hallo"}});
    std::string bytes = moBytes("", entries);
    if (crafted) bytes = shareTranslation(std::move(bytes), 1, 2, 121);
    bytes.resize(crafted ? bytes.size() : bytes.size() + 120 * 16);
    return MemorySource::Files{{path("l21", ".mo"), bytes}};
  };
  // 256 kB of PO: entries of 11 bytes keep a record, a key and a slot each, many times their
  // bytes; entries of 50 bytes keep far less than theirs.
  auto tinyPoEntries = [](bool crafted) {
    std::string text = "msgid \"Hello\"\nmsgstr \"Hallo\"\n\n";
    for (int i = 0; text.size() < 256 * 1024; ++i) {
      text += crafted ? "msgid \"a\"\n\n"
                      : "msgid \"message " + std::to_string(i) + "\"\nmsgstr \"Nachricht " +
                            std::to_string(i) + "\"\n\n";
    }
    return MemorySource::Files{{path("l21", ".po"), text}};
  };
  // Four locales in an archive of a few kB, each catalogue padded with 512 kB of zero bytes that
  // deflate to almost nothing: the second one inflated passes the floor.
  auto inflating = [](bool crafted) {
    std::vector<testing::zipEntry> entries;
    for (int l = 18; l < 22; ++l) {
      std::string mo = moBytes("de", {{"", "Hello", "", {"Hallo"}}});
      if (crafted) mo.resize(mo.size() + 512 * 1024);
      entries.push_back({path("l" + std::to_string(l), ".mo"), mo});
    }
    return testing::zipBytes(entries, crafted);
  };
  using Binder = std::function<void(domainManager&)>;
  auto inMemory = [](MemorySource::Files files) -> Binder {
    return [files](domainManager& dm) { dm.BindSource("config", memory(files)); };
  };
  auto zipped = [](std::string zip) -> Binder {
    return [zip](domainManager& dm) { dm.Bind("config", "loc.zip", zip); };
  };
  struct {
    const char* name;
    Binder crafted, ordinary;
  } cases[] = {
      {"locales that pass the floor together", inMemory(manyLocales(true)),
       inMemory(manyLocales(false))},
      {"header entries sharing one text", inMemory(sharedHeader(true)),
       inMemory(sharedHeader(false))},
      {"a PO of tiny entries", inMemory(tinyPoEntries(true)), inMemory(tinyPoEntries(false))},
      {"an archive whose entries inflate past the budget", zipped(inflating(true)),
       zipped(inflating(false))},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool crafted : {true, false}) {
      domainManager dm("l21", makeEmptyTranslator(), kFloor);
      (crafted ? c.crafted : c.ordinary)(dm);
      dm.SetDomain("config");
      // The crafted source's last locale has no translation; the ordinary one's has.
      EXPECT_EQ(dm.PNGettext("", "Hello", "", 0), crafted ? "Hello" : "Hallo") << crafted;
    }
  }
}

TEST(DomainManager, LookupsDuringRebinds) {
  domainManager m("de", emptyTranslator());
  m.SetDomain("config");
  const std::string a(64, 'a'), b(64, 'b');
  auto bindTo = [&](const std::string& text) {
    m.BindSource("config",
                 memory({{path("de", ".mo"), moBytes("de", {{"", "Hello", "", {text}}})}}));
  };
  bindTo(a);
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      while (!stop) {
        std::string got = m.PNGettext("", "Hello", "", 0);
        if (got != a && got != b && got != "Hello") ++bad;
      }
    });
  }
  for (int i = 0; i < 200; ++i) bindTo(i % 2 ? a : b);
  stop = true;
  for (auto& r : readers) r.join();
  EXPECT_EQ(bad, 0);
}

TEST(DefaultLocale, FallsBackToDefault) {
  TempCwd cwd;
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  struct {
    const char* output;
    const char* want;
  } cases[] = {
      {"LANG=de_DE.UTF-8\n", "de_DE"},
      {"LANG=\nLC_ALL=C\n", "default"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    writeFile(cwd.dir() / "bin/locale", std::string("#!/bin/sh\nprintf '") + c.output + "'\n");
    fs::permissions(cwd.dir() / "bin/locale", fs::perms::owner_all);
    setenv("PATH", (cwd.dir() / "bin").c_str(), 1);
    EXPECT_EQ(getDefaultLocale(), c.want);
  }
  // No locale command at all.
  setenv("PATH", cwd.dir().c_str(), 1);
  EXPECT_EQ(getDefaultLocale(), "default");
  setenv("PATH", saved.c_str(), 1);
}

TEST(GlobalManager, Shorthands) {
  const std::string locale = globalDomainManager().locale();
  TempCwd cwd;
  writeFile(cwd.dir() / "locale" / locale / "LC_MESSAGES/shorthand.mo",
            moBytes("de", {{"", "Hello", "", {"Hallo"}},
                           {"menu", "Open", "", {"Öffnen"}},
                           {"", "file", "files", {"Datei", "Dateien"}}}));
  BindTextdomain("shorthand", (cwd.dir() / "locale").string(), "");
  Textdomain("shorthand");
  if (locale.empty()) {
    EXPECT_EQ(T("Hello"), "Hello");  // an empty locale never translates
  } else {
    EXPECT_EQ(T("Hello"), "Hallo");
    EXPECT_EQ(PGettext("menu", "Open"), "Öffnen");
    EXPECT_EQ(T("Open"), "Open");
    EXPECT_EQ(PNGettext("", "file", "files", 1), "Datei");
  }
  BindTextdomain("shorthand", "", "");
  EXPECT_EQ(T("Hello"), "Hello");
}

}  // namespace
}  // namespace lexivor
