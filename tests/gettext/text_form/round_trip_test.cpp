// PO text written by Data read back with the PO reader, and checked by GNU msgfmt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gettext/mo/reader.h"
#include "gettext/po/reader.h"
#include "gettext/po/text_form.h"

namespace lexivor {
namespace {

namespace fs = std::filesystem;

// The records without the line numbers where entries began: those change when the text is
// rewritten and are not written themselves.
po::File WithoutStartLines(po::File f) {
  f.MimeHeader.StartLine = 0;
  for (po::Message& m : f.Messages) m.StartLine = 0;
  return f;
}

// Every PO fixture that the reader accepts: the reader's own ones and those of this folder.
std::vector<fs::path> Fixtures() {
  std::vector<fs::path> out;
  for (const char* dir : {"po", "text_form"}) {
    const fs::path base = fs::path(VELVANE_TEST_DATA) / dir;
    if (!fs::is_directory(base)) continue;
    for (const auto& e : fs::directory_iterator(base)) {
      if (e.path().extension() == ".po" && po::Load(e.path().string())) out.push_back(e.path());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(RoundTrip, FixturesKeepMessagesAndHeader) {
  const auto fixtures = Fixtures();
  ASSERT_GE(fixtures.size(), 1u);
  for (const fs::path& path : fixtures) {
    SCOPED_TRACE(path.string());
    const auto first = po::Load(path.string());
    ASSERT_TRUE(first) << first.error().text;
    const std::string data = po::Data(*first);
    const auto again = po::LoadData(data);
    ASSERT_TRUE(again) << again.error().text << "\n" << data;
    // Entries read from one text are written in their order, so the lists line up.
    EXPECT_EQ(WithoutStartLines(*again), WithoutStartLines(*first)) << data;
    EXPECT_EQ(po::Data(*again), data);
  }
}

TEST(RoundTrip, OwnFixtureReadsAsWritten) {
  const auto f = po::Load(std::string(VELVANE_TEST_DATA) + "/text_form/catalogue.po");
  ASSERT_TRUE(f) << f.error().text;
  // The obsolete entry is dropped; the untranslated one stays.
  ASSERT_EQ(f->Messages.size(), 8u);
  EXPECT_EQ(f->MimeHeader.PluralForms, "nplurals=2; plural=(n != 1);");
  EXPECT_EQ(f->MimeHeader.LastTranslator, "Anna \"Ann\" Muster <anna@example.org>");
  const std::string data = po::Data(*f);
  EXPECT_NE(
      data.find("\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\"X-Generator: hand\\n\"\n"
                "\"A-Custom: first\\n\"\n\"X-Poedit-Basepath: ..\\n\"\n"),
      std::string::npos)
      << data;
  EXPECT_NE(data.find("\"Last-Translator: Anna \\\"Ann\\\" Muster <anna@example.org>\\n\"\n"),
            std::string::npos);
  EXPECT_NE(data.find("#| msgctxt \"old\"\n#| msgid \"\"\n#| \"Two lines\\n\"\n#| \"before\"\n"
                      "msgid \"First line\\n\"\n\"second line\\twith a tab\\n\"\n"),
            std::string::npos)
      << data;
  EXPECT_NE(data.find("\nmsgid \"Untranslated\"\nmsgstr \"\"\n\n"), std::string::npos) << data;
}

TEST(RoundTrip, RecordsBuiltByHand) {
  po::File f;
  f.MimeHeader.TranslatorComment = "head\n";
  f.MimeHeader.Language = "pl";
  f.MimeHeader.PluralForms =
      "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";
  f.MimeHeader.LastTranslator = "A \"quoted\" \\ name\twith tab";
  f.MimeHeader.UnknowFields = {{"X-B", "b: with colon"}, {"", "no key"}};
  // Already in the message order (no start lines, so references, then context, msgid, plural).
  const auto msg = [](std::string id) {
    po::Message m;
    m.MsgId = std::move(id);
    return m;
  };
  po::Message a = msg("ends with line end\n");
  a.MsgStr = "ends\n";
  po::Message b = msg("ends with line end");
  b.MsgContext = "z";
  b.MsgStr = "no end";
  po::Message c = msg("one");
  c.MsgIdPlural = "many";
  c.MsgStrPlural = {"", "b\t\"q\"", "\\"};
  c.TranslatorComment = "x\n\ny";
  c.ExtractedComment = "e";
  c.Flags = {"c-format", ""};
  c.PrevMsgContext = "pc\n";
  c.PrevMsgId = "p\nq";
  c.ReferenceFile = {"a.c"};
  c.ReferenceLine = {-7};
  po::Message d = msg("\n\nx\n\n");
  d.MsgStr = "\n";
  d.ReferenceFile = {"a.c", "b.c"};
  d.ReferenceLine = {1, 2};
  f.Messages = {a, b, c, d};

  const std::string data = po::Data(f);
  const auto back = po::LoadData(data);
  ASSERT_TRUE(back) << back.error().text << "\n" << data;
  EXPECT_EQ(WithoutStartLines(*back), f) << data;
}

TEST(RoundTrip, HeaderValueWithLineEndStaysReadable) {
  po::File f;
  f.MimeHeader.LastTranslator = "first\nX-Injected: second";
  const std::string data = po::Data(f);
  EXPECT_NE(data.find("\"Last-Translator: first\\nX-Injected: second\\n\"\n"), std::string::npos);
  const auto back = po::LoadData(data);
  ASSERT_TRUE(back) << back.error().text;
  // A header holds one value per line, so the line end splits the value.
  EXPECT_EQ(back->MimeHeader.LastTranslator, "first");
}

// GNU msgfmt --check on `text`; empty when it accepts the text, else what it said.
std::string MsgfmtRefusal(const std::string& text, const std::string& name) {
  const fs::path po = fs::path(VELVANE_TEST_BIN) / (name + ".po");
  const fs::path err = fs::path(VELVANE_TEST_BIN) / (name + ".err");
  std::ofstream(po, std::ios::binary) << text;
  const std::string cmd =
      "msgfmt --check -o /dev/null '" + po.string() + "' 2>'" + err.string() + "'";
  if (std::system(cmd.c_str()) == 0) return "";
  std::ostringstream said;
  said << std::ifstream(err).rdbuf();
  return "refused:\n" + said.str();
}

bool HaveMsgfmt() { return std::system("command -v msgfmt >/dev/null 2>&1") == 0; }

TEST(Msgfmt, AcceptsFixturesAsWritten) {
  if (!HaveMsgfmt()) GTEST_SKIP() << "msgfmt is not installed";
  for (const fs::path& path : Fixtures()) {
    SCOPED_TRACE(path.string());
    auto f = po::Load(path.string());
    ASSERT_TRUE(f) << f.error().text;
    EXPECT_EQ(MsgfmtRefusal(po::Data(*f), "fixture_" + path.stem().string()), "");
  }
}

po::File FromMo(const mo::File& m) {
  po::File f;
  static_cast<HeaderFields&>(f.MimeHeader) = m.MimeHeader;
  for (const mo::Message& mm : m.Messages) {
    po::Message pm;
    pm.MsgContext = mm.MsgContext;
    pm.MsgId = mm.MsgId;
    pm.MsgIdPlural = mm.MsgIdPlural;
    pm.MsgStr = mm.MsgStr;
    pm.MsgStrPlural = mm.MsgStrPlural;
    f.Messages.push_back(std::move(pm));
  }
  return f;
}

bool NamesUtf8(const std::string& contentType) {
  std::string lower = contentType;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return lower.find("charset=utf-8") != std::string::npos;
}

TEST(Msgfmt, AcceptsInstalledMoCataloguesWrittenAsPo) {
  if (!HaveMsgfmt()) GTEST_SKIP() << "msgfmt is not installed";
  // The catalogues that come with msgfmt itself: many languages and plural rules, contexts and
  // plural entries. gettext-tools is large, so a few languages of it are enough.
  std::vector<fs::path> catalogues;
  const fs::path locale = "/usr/share/locale";
  if (fs::is_directory(locale)) {
    for (const auto& e : fs::directory_iterator(locale)) {
      const fs::path runtime = e.path() / "LC_MESSAGES" / "gettext-runtime.mo";
      if (fs::exists(runtime)) catalogues.push_back(runtime);
    }
  }
  for (const char* lang : {"de", "pl", "ja", "ru"}) {
    const fs::path tools = locale / lang / "LC_MESSAGES" / "gettext-tools.mo";
    if (fs::exists(tools)) catalogues.push_back(tools);
  }
  if (catalogues.empty()) GTEST_SKIP() << "no installed catalogues of msgfmt";
  std::sort(catalogues.begin(), catalogues.end());
  int checked = 0;
  for (const fs::path& path : catalogues) {
    SCOPED_TRACE(path.string());
    const auto m = mo::Load(path.string());
    ASSERT_TRUE(m) << m.error().text;
    // Texts are written as UTF-8 (bytes of another encoding become U+FFFD), which a catalogue
    // that names another character set need not accept.
    if (!NamesUtf8(m->MimeHeader.ContentType)) continue;
    const std::string name =
        path.parent_path().parent_path().filename().string() + "_" + path.stem().string();
    EXPECT_EQ(MsgfmtRefusal(po::Data(FromMo(*m)), "mo_" + name), "");
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace lexivor
