#include "gettext/source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../domain/mo_builder.h"
#include "../domain/zip_builder.h"
#include "common/read_file.h"
#include "gettext/domain/domain_manager.h"
#include "gettext/fs/dir_source.h"
#include "gettext/fs/memory_source.h"
#include "gettext/fs/zip_source.h"
#include "gettext/lookup.h"

namespace lexivor {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "lexivor-source-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs fn with standard error sent into a temporary file and returns what was written.
template <class Fn>
std::string CaptureStderr(Fn fn) {
  TempDir dir;
  std::string file = dir / "stderr";
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int saved = dup(STDERR_FILENO);
  dup2(fd, STDERR_FILENO);
  close(fd);
  fn();
  dup2(saved, STDERR_FILENO);
  close(saved);
  return ReadBytes(file);
}

// A catalogue read with a bind's budget of its own.
velvane::Result<std::string> Load(const Source& source, std::string_view domain,
                                  std::string_view locale, std::string_view ext) {
  Budget budget(source.HeldBytes());
  return source.LoadMessagesFile(domain, locale, ext, budget);
}

using Entry = testing::zipEntry;

std::string MakeZip(const std::vector<Entry>& entries, bool deflate = false) {
  return testing::zipBytes(entries, deflate);
}

using Locales = std::set<std::string>;

TEST(ArchiveRootName, LastElementLessOneZipSuffix) {
  const struct {
    const char* name;
    const char* root;
  } cases[] = {
      {"/usr/share/app/locale.zip", "locale"},
      {"a\\b\\messages.zip", "messages"},
      {"a/b\\c.zip", "c"},
      {"locale.ZIP", "locale.ZIP"},
      {"locale", "locale"},
      {"x.zip.zip", "x.zip"},
      {"dir/", ""},
      {".zip", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(archiveRootName(c.name), c.root);
  }
}

TEST(DirSource, EveryDirectoryIsALocaleAndOnlyExistingFilesRead) {
  TempDir root;
  WriteFile(root / "de/LC_MESSAGES/config.mo", "de-bytes");
  fs::create_directories(root / "fr");
  WriteFile(root / "README", "not a locale");
  fs::create_directory_symlink(root / "de", root / "link");  // a link to a directory is no locale

  auto source = newFileSystem(root.path(), "");
  EXPECT_EQ(source->FsName(), root.path());
  EXPECT_EQ(source->FsRoot(), root.path());
  EXPECT_EQ(source->LocaleMap(), (Locales{"de", "fr"}));

  auto de = Load(*source, "config", "de", ".mo");
  ASSERT_TRUE(de) << de.error().text;
  EXPECT_EQ(*de, "de-bytes");
  for (const char* ext : {".mo", ".po"}) {
    auto fr = Load(*source, "config", "fr", ext);
    ASSERT_FALSE(fr);
    EXPECT_EQ(fr.error().text, "open " + root.path() + "/fr/LC_MESSAGES/config" + ext +
                                   ": No such file or directory");
  }

  // A bound path ending in "/" makes "//" inside the catalogue path, which reads all the same.
  auto slash = newFileSystem(root.path() + "/", "");
  auto again = Load(*slash, "config", "de", ".mo");
  ASSERT_TRUE(again) << again.error().text;
  EXPECT_EQ(*again, "de-bytes");
}

// A directory source reads its catalogues whole, whatever size the file system reports: files
// without a size of their own (as /proc has), empty ones, and ones larger than a first read.
TEST(DirSource, ReadsCataloguesWhole) {
  TempDir root;
  std::string large(200000, 'x');
  for (std::size_t i = 0; i < large.size(); i += 7) large[i] = static_cast<char>(i % 251);
  WriteFile(root / "de/LC_MESSAGES/config.mo", large);
  WriteFile(root / "de/LC_MESSAGES/config.po", "");
  fs::create_directories(root / "fr/LC_MESSAGES/config.mo");  // a folder in the file's place
  auto source = newFileSystem(root.path(), "");
  EXPECT_EQ(Load(*source, "config", "de", ".mo").value_or(""), large);
  auto empty = Load(*source, "config", "de", ".po");
  ASSERT_TRUE(empty.has_value()) << empty.error().text;
  EXPECT_EQ(*empty, "");
  EXPECT_EQ(Load(*source, "config", "fr", ".mo").error().text,
            "read " + root.path() + "/fr/LC_MESSAGES/config.mo: Is a directory");

  auto proc = velvane::ReadWholeFile("/proc/self/cmdline");
  ASSERT_TRUE(proc.has_value()) << proc.error().text;
  EXPECT_EQ(proc->substr(0, proc->find('\0')), program_invocation_name);
}

TEST(DirSource, UnlistableDirectoryGivesNone) {
  TempDir dir;
  WriteFile(dir / "file", "");
  EXPECT_EQ(lsDir(dir / "missing"), std::nullopt);
  EXPECT_EQ(lsDir(dir / "file"), std::nullopt);
  EXPECT_EQ(lsDir(dir.path()), Locales{});
}

TEST(ZipSource, ArchivesMadeByTheZipCommand) {
  TempDir work;
  WriteFile(work / "tree/locale/de/LC_MESSAGES/config.mo", "zipped-de");
  WriteFile(work / "flat/de/LC_MESSAGES/config.mo", "zipped-de");
  std::string cmd = "cd " + work.path() +
                    "/tree && zip -qr ../locale.zip locale && cd ../flat && " +
                    "zip -qr ../flat/locale.zip de";
  ASSERT_EQ(system(cmd.c_str()), 0);

  // With the top folder named after the archive, the file is found.
  auto top = newFileSystem(work / "locale.zip", "");
  EXPECT_EQ(top->FsRoot(), "locale");
  EXPECT_EQ(top->LocaleMap(), Locales{"de"});
  auto de = Load(*top, "config", "de", ".mo");
  ASSERT_TRUE(de) << de.error().text;
  EXPECT_EQ(*de, "zipped-de");

  // Without it, the locale is listed but its file is looked for under locale/ and not found.
  auto flat = newFileSystem(work / "flat/locale.zip", "");
  EXPECT_EQ(flat->LocaleMap(), Locales{"de"});
  auto missing = Load(*flat, "config", "de", ".mo");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text, "not found");
}

TEST(ZipSource, LocalesAndLookupsByEntryNames) {
  const struct {
    const char* label;
    std::vector<Entry> entries;
    Locales locales;
    bool deFound;  // locale/de/LC_MESSAGES/config.mo is read
  } cases[] = {
      {"top folder", {{"locale/de/LC_MESSAGES/config.mo", "x"}}, {"de"}, true},
      {"no top folder", {{"de/LC_MESSAGES/config.mo", "x"}}, {"de"}, false},
      {"backslashes", {{"locale\\de\\LC_MESSAGES\\config.mo", "x"}}, {"de"}, false},
      {"LC_MESSAGES alone", {{"LC_MESSAGES/config.mo", "x"}}, {}, false},
      {"folder entry only", {{"locale/fr/LC_MESSAGES/", ""}}, {"fr"}, false},
      {"deeper tree", {{"x/y/locale/pt_BR//LC_MESSAGES/other.po", "x"}}, {"pt_BR"}, false},
      {"name runs on after the marker",
       {{"locale/de/LC_MESSAGESx", "x"}, {"locale/de/LC_MESSAGES/config.mo", "x"}},
       {"de"},
       true},
      {"no marker", {{"locale/de/config.mo", "x"}}, {}, false},
      {"two locales",
       {{"locale/de/LC_MESSAGES/config.mo", "x"}, {"locale/fr/LC_MESSAGES/config.po", "y"}},
       {"de", "fr"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto source = newFileSystem("a/b/locale.zip", MakeZip(c.entries));
    EXPECT_EQ(source->FsRoot(), "locale");
    EXPECT_EQ(source->LocaleMap(), c.locales);
    auto de = Load(*source, "config", "de", ".mo");
    EXPECT_EQ(de.has_value(), c.deFound);
    EXPECT_EQ(de ? *de : de.error().text, c.deFound ? "x" : "not found");
  }
}

TEST(ZipSource, OfEntriesOfOneNameTheFirstIsRead) {
  // libzip writes no two entries of one name: the later one is renamed in the bytes, in its local
  // header and in the central directory alike.
  std::string zip = MakeZip({{"locale/de/LC_MESSAGES/config.po", "other"},
                             {"locale/de/LC_MESSAGES/config.mo", "first"},
                             {"locale/de/LC_MESSAGES/config.mX", "second"}});
  for (size_t at = zip.find("config.mX"); at != std::string::npos; at = zip.find("config.mX")) {
    zip.replace(at, 9, "config.mo");
  }
  auto source = newFileSystem("locale.zip", zip);
  EXPECT_EQ(Load(*source, "config", "de", ".mo").value_or(""), "first");
}

TEST(ZipSource, BytesGivenWithAPathThatDoesNotExist) {
  std::string log = CaptureStderr([] {
    auto source = newFileSystem("/no/such/a/b/messages.zip",
                                MakeZip({{"messages/de/LC_MESSAGES/config.po", "po"}}, true));
    EXPECT_EQ(source->FsName(), "/no/such/a/b/messages.zip");
    EXPECT_EQ(source->FsRoot(), "messages");
    EXPECT_EQ(source->LocaleMap(), Locales{"de"});
    auto po = Load(*source, "config", "de", ".po");
    ASSERT_TRUE(po) << po.error().text;
    EXPECT_EQ(*po, "po");
  });
  EXPECT_EQ(log, "");  // the path is never looked at
}

TEST(ZipSource, DamagedArchives) {
  // The source keeps its archive open: a damaged entry fails each time it is read, and leaves the
  // other entries readable.
  const std::string content = "a catalogue that will be damaged, a catalogue that will be damaged";
  const std::vector<Entry> entries = {{"locale/de/LC_MESSAGES/config.mo", content},
                                      {"locale/fr/LC_MESSAGES/config.mo", "intact"}};
  // A wrong checksum: one stored byte changed.
  std::string badCrc = MakeZip(entries);
  size_t at = badCrc.find(content);
  ASSERT_NE(at, std::string::npos);
  badCrc[at] ^= 0x20;
  // A damaged compressed stream: de's data, which follows its local header (30 bytes, then the
  // name and the extra field), begins with a block of the reserved type.
  std::string badStream = MakeZip(entries, /*deflate=*/true);
  const size_t data = 30 + static_cast<unsigned char>(badStream[26]) +
                      static_cast<unsigned char>(badStream[28]) +
                      256 * static_cast<unsigned char>(badStream[29]);
  ASSERT_LT(data, badStream.size());
  badStream[data] = 0x07;

  const struct {
    const char* name;
    const std::string& zip;
    const char* error;
  } cases[] = {
      {"wrong checksum", badCrc, "CRC error"},
      {"damaged compressed stream", badStream, "Zlib error: data error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = newFileSystem("locale.zip", c.zip);
    EXPECT_EQ(source->LocaleMap(), (Locales{"de", "fr"}));
    for (int i = 0; i < 2; ++i) {
      auto read = Load(*source, "config", "de", ".mo");
      ASSERT_FALSE(read);
      EXPECT_EQ(read.error().text, c.error);
    }
    EXPECT_EQ(Load(*source, "config", "fr", ".mo").value_or(""), "intact");
  }

  // A cut-off archive has no central directory: no locales, and reads fail with the reader's
  // error rather than "not found".
  const std::string good = MakeZip(entries);
  std::string cut = good.substr(0, good.size() - 10);
  auto damaged = newFileSystem("locale.zip", cut);
  EXPECT_TRUE(damaged->LocaleMap().empty());
  auto none = Load(*damaged, "config", "de", ".mo");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().text, "Not a zip archive");

  EXPECT_EQ(lsZip("plain text, no archive"), std::nullopt);
}

TEST(ZipSource, EntryLargerThanTheLimitIsRefused) {
  // Sparse files of zeros, one byte over the limit and exactly at it, deflated by the zip command
  // into an archive of a few hundred kilobytes.
  TempDir work;
  WriteFile(work / "locale/de/LC_MESSAGES/config.mo", "");
  fs::resize_file(work / "locale/de/LC_MESSAGES/config.mo", kMaxZipEntrySize + 1);
  WriteFile(work / "locale/fr/LC_MESSAGES/config.mo", "");
  fs::resize_file(work / "locale/fr/LC_MESSAGES/config.mo", kMaxZipEntrySize);
  std::string cmd = "cd " + work.path() + " && zip -qr locale.zip locale";
  ASSERT_EQ(system(cmd.c_str()), 0);

  auto source = newFileSystem(work / "locale.zip", "");
  auto de = Load(*source, "config", "de", ".mo");
  ASSERT_FALSE(de);
  EXPECT_EQ(de.error().text,
            "read locale/de/LC_MESSAGES/config.mo: archive entry larger than 64 MiB");
  auto fr = Load(*source, "config", "fr", ".mo");
  ASSERT_TRUE(fr) << fr.error().text;
  EXPECT_EQ(fr->size(), kMaxZipEntrySize);
}

// Inflated bytes are charged to the bind's budget, shared by every read of the source; the
// allowance is max(floor, 8 times the archive's size). A floor of 1 MiB keeps the archives small.
TEST(ZipSource, InflatedBytesAreChargedToTheBudget) {
  const std::string zeros1M(std::size_t{1} << 20, '\0');
  // 1.5 MiB that deflate cannot shrink, so the archive holding it has an allowance of about
  // 12 MiB.
  std::string noise(std::size_t{3} << 19, '\0');
  std::mt19937 random(21);
  for (char& c : noise) c = static_cast<char>(random());
  const auto entry = [](const char* locale, std::string bytes) {
    return Entry{std::string("locale/") + locale + "/LC_MESSAGES/config.mo", std::move(bytes)};
  };
  struct Read {
    const char* locale;
    bool loads;
  };
  const struct {
    const char* name;
    std::vector<Entry> entries;
    std::vector<Read> reads;  // in this order, with one budget
  } cases[] = {
      {"1 MiB of zeros: the whole floor", {entry("de", zeros1M)}, {{"de", true}}},
      {"one byte more", {entry("de", zeros1M + '\0')}, {{"de", false}}},
      {"2 MiB of zeros", {entry("de", zeros1M + zeros1M)}, {{"de", false}}},
      {"the floor is shared by the reads",
       {entry("de", zeros1M.substr(0, 600 << 10)), entry("fr", zeros1M.substr(0, 600 << 10))},
       {{"de", true}, {"fr", false}}},
      {"2 MiB of zeros in an archive of 1.5 MiB",
       {entry("de", zeros1M + zeros1M), entry("fr", noise)},
       {{"de", true}, {"fr", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string zip = MakeZip(c.entries, /*deflate=*/true);
    auto source = newFileSystem("locale.zip", zip);
    Budget budget(zip.size(), /*floor=*/std::size_t{1} << 20);
    for (const Read& r : c.reads) {
      SCOPED_TRACE(r.locale);
      auto read = source->LoadMessagesFile("config", r.locale, ".mo", budget);
      if (r.loads) {
        ASSERT_TRUE(read) << read.error().text;
        const std::string want = std::string("locale/") + r.locale + "/LC_MESSAGES/config.mo";
        auto it = std::find_if(c.entries.begin(), c.entries.end(),
                               [&](const Entry& e) { return e.name == want; });
        EXPECT_TRUE(*read == it->bytes);
      } else {
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().text, std::string("read locale/") + r.locale +
                                         "/LC_MESSAGES/config.mo: " + std::string(kBudgetExceeded));
      }
    }
  }
}

// Binding reads every locale's catalogue from the archive opened when the source was made,
// however many locales it holds.
TEST(ZipSource, BindingManyLocalesOpensTheArchiveOnce) {
  std::vector<Entry> entries;
  for (int i = 0; i < 50; ++i) {
    const std::string locale = "xx" + std::to_string(i);
    entries.push_back({"locale/" + locale + "/LC_MESSAGES/config.mo",
                       testing::moBytes("", {{"", "Hello", "", {"Hello " + locale}}})});
  }
  const std::string zip = MakeZip(entries);
  const std::size_t opensBefore = ZipOpenCount();
  auto owned = std::make_unique<ZipSource>("locale.zip", zip);
  const ZipSource& source = *owned;
  domainManager m("xx49", emptyTranslator());
  m.SetDomain("config");
  m.BindSource("config", std::move(owned));
  EXPECT_EQ(source.LocaleMap().size(), 50u);
  EXPECT_EQ(m.PNGettext("", "Hello", "", 0), "Hello xx49");
  EXPECT_EQ(ZipOpenCount() - opensBefore, 1u);
}

TEST(NewFileSystem, PathsThatCannotBeExaminedAreLoggedAndHoldNothing) {
  TempDir dir;
  const std::string missing = dir / "missing";
  std::string log = CaptureStderr([&] {
    auto source = newFileSystem(missing, "");
    EXPECT_EQ(source->FsName(), missing);
    EXPECT_TRUE(source->LocaleMap().empty());
    EXPECT_FALSE(Load(*source, "config", "de", ".mo"));
  });
  EXPECT_TRUE(log.ends_with(" lexivor: invalid domain, err = stat " + missing +
                            ": No such file or directory\n"))
      << log;
  EXPECT_TRUE(std::regex_match(log, std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d [^\n]*\n)")))
      << log;

  // A file that stat calls regular but that cannot be read.
  log = CaptureStderr([] { newFileSystem("/proc/self/mem", ""); });
  EXPECT_TRUE(
      log.ends_with("lexivor: invalid domain, err = read /proc/self/mem: Input/output error\n"))
      << log;
}

// A FIFO (which would wait for a writer) or a device (which may never end) is never read: as a
// catalogue it fails like a missing one, so the ".po" is tried next; as the bound path it gives
// the log line and no locales. Without that the first case waits for good, so a watchdog ends the
// test instead.
TEST(NewFileSystem, FifosAndDevicesAreNeverRead) {
  alarm(60);
  TempDir dir;
  const std::string fifo = dir / "de/LC_MESSAGES/config.mo";
  const std::string zero = dir / "fr/LC_MESSAGES/config.mo";
  WriteFile(fifo, "");
  fs::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(dir / "fr/LC_MESSAGES");
  fs::create_symlink("/dev/zero", zero);
  auto source = newFileSystem(dir.path(), "");
  for (const std::string& path : {fifo, zero}) {
    const std::string locale = path == fifo ? "de" : "fr";
    EXPECT_EQ(Load(*source, "config", locale, ".mo").error().text,
              "read " + path + ": not a regular file");
  }
  for (const std::string& path : {fifo, zero}) {
    std::string log =
        CaptureStderr([&] { EXPECT_TRUE(newFileSystem(path, "")->LocaleMap().empty()); });
    EXPECT_TRUE(
        log.ends_with(" lexivor: invalid domain, err = read " + path + ": not a regular file\n"))
        << log;
  }
  alarm(0);
}

TEST(NewFileSystem, RegularFileThatIsNoArchiveHoldsNoLocalesSilently) {
  TempDir dir;
  WriteFile(dir / "locale.zip", "this is not a zip archive");
  std::string log = CaptureStderr([&] {
    auto source = newFileSystem(dir / "locale.zip", "");
    EXPECT_EQ(source->FsRoot(), "locale");
    EXPECT_TRUE(source->LocaleMap().empty());
  });
  EXPECT_EQ(log, "");
}

TEST(MemorySource, BehavesLikeAnArchive) {
  MemorySource source("mem", {{"mem/de/LC_MESSAGES/config.mo", std::string("mo")},
                              {"mem/de/LC_MESSAGES/config.po", velvane::Fail("broken")},
                              {"mem/fr/LC_MESSAGES/", std::string()}});
  EXPECT_EQ(source.LocaleMap(), (Locales{"de", "fr"}));
  EXPECT_EQ(Load(source, "config", "de", ".mo").value_or(""), "mo");
  EXPECT_EQ(Load(source, "config", "de", ".po").error().text, "broken");
  EXPECT_EQ(Load(source, "config", "fr", ".mo").error().text, "not found");
}

}  // namespace
}  // namespace lexivor
