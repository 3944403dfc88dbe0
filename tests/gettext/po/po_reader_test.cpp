/*
 * Tests the PO reader: decodePoString for quoted lines, Load for fixture files and LoadData for
 * text, which yield a Header plus a list of Message records. Expected records are built with Msg
 * and With and compared whole, with PrintTo making failures readable. Error cases check the exact
 * text "gettext: line N, invalid line", where N counts from zero, while StartLine counts from one.
 * Budget cases check refusals happen only where the given allowance runs out. The last tests
 * compare against GNU msgfmt and msgunfmt and the MO reader, and skip when the tools or catalogues
 * are absent.
 */
#include "gettext/po/reader.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "gettext/mo/reader.h"
#include "gettext/po/decode.h"
#include "gettext/po/entry_reader.h"

namespace lexivor::po {

// Readable failure output for the records.
void PrintTo(const Message& m, std::ostream* os) {
  // Prints a vector element by element with the gtest printer, with a comma after each one,
  // trailing comma included.
  auto list = [&](const auto& v) {
    *os << "[";
    for (const auto& e : v) *os << testing::PrintToString(e) << ",";
    *os << "]";
  };
  *os << "{line " << m.StartLine << " tc=" << testing::PrintToString(m.TranslatorComment)
      << " ec=" << testing::PrintToString(m.ExtractedComment) << " refs=";
  // Files and lines are two parallel lists, so they are printed one after the other.
  list(m.ReferenceFile);
  list(m.ReferenceLine);
  *os << " flags=";
  list(m.Flags);
  *os << " prev=" << testing::PrintToString(m.PrevMsgContext) << "/"
      << testing::PrintToString(m.PrevMsgId) << " ctxt=" << testing::PrintToString(m.MsgContext)
      << " id=" << testing::PrintToString(m.MsgId)
      << " plural=" << testing::PrintToString(m.MsgIdPlural)
      << " str=" << testing::PrintToString(m.MsgStr) << " strs=";
  list(m.MsgStrPlural);
  *os << "}";
}

namespace {

// Adjacent string literals join, so the build must define VELVANE_TEST_DATA as a string literal.
const std::string kData = VELVANE_TEST_DATA "/po";

// Only the start line, id and translation are set; every other field keeps its default, so an
// expectation with comments, flags or plurals needs With.
Message Msg(std::int64_t startLine, std::string id, std::string str) {
  Message m;
  m.StartLine = startLine;
  m.MsgId = std::move(id);
  m.MsgStr = std::move(str);
  return m;
}

// Takes the record by value, lets fn change it, and returns it, so filled-in records can be
// written inside initialiser lists.
template <class Fn>
Message With(Message m, Fn fn) {
  fn(m);
  return m;
}

// The shell's command -v exits with 0 only when the name resolves; its output is thrown away.
bool HaveTool(const char* name) {
  return system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Each line contributes the text between its first and last quote. The known escapes \\, \n, \t
// and \" are decoded, and a backslash before any other character is dropped.
TEST(DecodePoString, EscapesAndQuotes) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {R"(msgid "plain")", "plain"},
      {R"(msgid "a\\b\nc\td")", "a\\b\nc\td"},
      {R"("\"quoted\" \r \x")", "\"quoted\" r x"},  // unknown escapes keep the character
      {R"("inner " quote")", "inner \" quote"},     // first and last quote delimit
      {R"("trailing\")", "trailing"},               // the last quote is taken as the delimiter
      {"\"ab\\", ""},                               // one quote only
      {"no quotes", ""},
      {"\"\"", ""},
      {"\"a\"\n\"b\"", "ab"},        // each line on its own
      {"\"\xff\xfe\"", "\xff\xfe"},  // bytes are copied, valid UTF-8 or not
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(decodePoString(c.in), c.out);
  }
}

// Known header fields land in their own members and any other field lands in UnknowFields; the
// header's start line is 1 here.
TEST(LoadData, FixtureWithHeaderCommentsAndContinuations) {
  auto file = Load(kData + "/basic.po");
  ASSERT_TRUE(file) << file.error().text;
  const Header& h = file->MimeHeader;
  EXPECT_EQ(h.ProjectIdVersion, "velvane 0.1");
  EXPECT_EQ(h.POTCreationDate, "2024-03-01 12:30+0100");
  EXPECT_EQ(h.Language, "de");
  EXPECT_EQ(h.ContentType, "text/plain; charset=UTF-8");
  EXPECT_EQ(h.PluralForms, "nplurals=2; plural=(n != 1);");
  EXPECT_EQ(h.UnknowFields, (std::map<std::string, std::string>{{"X-Custom", "kept as written"}}));
  EXPECT_EQ(h.StartLine, 1);
  EXPECT_EQ(h.TranslatorComment,
            "German translations for the velvane configuration tool.\nCopyright (C) the velvane "
            "authors\n");

  // Start lines are the one-based line of the entry's first line, its comment lines included.
  const std::vector<Message> want = {
      With(Msg(20, "Name:", "Name:"),
           [](Message& m) {
             m.ExtractedComment = "The name field of the dialog.";
             m.ReferenceFile = {"gui.cpp", "gui.cpp"};
             m.ReferenceLine = {12, 40};
           }),
      With(Msg(25, "Copied %d icons", "%d Symbole kopiert"),
           [](Message& m) {
             // An empty "#" line between translator comment lines stays as an empty line in the
             // joined text.
             m.TranslatorComment = "A translator's note.\n\nSecond paragraph.";
             m.ReferenceFile = {"gui.cpp"};
             m.ReferenceLine = {51};
             m.Flags = {"c-format"};
           }),
      Msg(33, "Wrapped text\n", "Umbrochener Text mit \"Anführungszeichen\", \\ und\tTab\n"),
      Msg(40, "Untranslated", ""),
  };
  EXPECT_EQ(file->Messages, want);
}

TEST(LoadData, PluralContextAndPreviousFixtures) {
  auto plural = Load(kData + "/plural.po");
  ASSERT_TRUE(plural) << plural.error().text;
  EXPECT_EQ(plural->MimeHeader.Language, "ru");
  ASSERT_EQ(plural->Messages.size(), 3u);
  EXPECT_EQ(plural->Messages[0].MsgIdPlural, "%d files");
  EXPECT_EQ(plural->Messages[0].MsgStrPlural,
            (std::vector<std::string>{"%d файл", "%d файла", "%d файлов"}));
  EXPECT_EQ(plural->Messages[1].MsgContext, "menu");
  EXPECT_EQ(plural->Messages[2].MsgContext, "button");
  EXPECT_EQ(plural->Messages[2].MsgId, "Open");

  auto previous = Load(kData + "/previous.po");
  ASSERT_TRUE(previous) << previous.error().text;
  // An obsolete "#~" entry standing alone in its block yields no record.
  ASSERT_EQ(previous->Messages.size(), 2u);  // the obsolete entry adds nothing
  EXPECT_EQ(previous->Messages[0].PrevMsgContext, "old context");
  EXPECT_EQ(previous->Messages[0].PrevMsgId, "Old text on two lines");
  EXPECT_EQ(previous->Messages[0].Flags, std::vector<std::string>{"fuzzy"});
  EXPECT_EQ(previous->Messages[1].PrevMsgId, "some apples");  // the plural line replaces it
  EXPECT_EQ(previous->MimeHeader.Language, "fr");

  auto crlf = Load(kData + "/crlf.po");
  ASSERT_TRUE(crlf) << crlf.error().text;
  EXPECT_EQ(crlf->MimeHeader.Language, "de");
  // The CRLF fixture must give the same fields a LF file would, with no stray carriage returns
  // left in the strings.
  const std::vector<Message> want = {With(Msg(6, "Line", "Zeile"), [](Message& m) {
    m.ReferenceFile = {"a.cpp"};
    m.ReferenceLine = {1};
  })};
  EXPECT_EQ(crlf->Messages, want);
}

TEST(LoadData, EdgeCases) {
  // Reference line numbers beyond the int64 range are clamped to these two limits.
  const std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  const struct {
    const char* label;
    std::string text;
    std::vector<Message> want;
  } cases[] = {
      {"empty text", "", {}},
      {"blank lines only", "\n  \n\t\n", {}},
      {"no final line feed", "msgid \"a\"\nmsgstr \"b\"", {Msg(1, "a", "b")}},
      {"ends right after a keyword line", "msgid \"a\"", {Msg(1, "a", "")}},
      {"ends inside continuation lines", "msgid \"a\"\nmsgstr \"b\"\n  \"c\"", {Msg(1, "a", "bc")}},
      {"ends inside a comment block", "msgid \"a\"\n\n# note", {Msg(1, "a", "")}},
      {"CRLF and a stray CR", "msgid \"a\"\r\nmsg\rstr \"b\"\r\n", {Msg(1, "a", "b")}},
      {"start line skips blank lines",
       "\n\n\nmsgid \"a\"\n\n\nmsgid \"b\"",
       {Msg(4, "a", ""), Msg(7, "b", "")}},
      {"vertical tab and no-break space lines are blank before an entry",
       "\v\n\xc2\xa0\nmsgid \"a\"",
       {Msg(3, "a", "")}},
      {"msgstr needs no space", "msgid \"a\"\nmsgstr\"b\"", {Msg(1, "a", "b")}},
      {"entries not parted merge, the later line wins",
       "msgid \"a\"\nmsgstr \"b\"\nmsgid \"c\"\nmsgstr \"d\"",
       {Msg(1, "c", "d")}},
      {"duplicates both stand",
       "msgid \"a\"\nmsgstr \"1\"\n\nmsgid \"a\"\nmsgstr \"2\"",
       {Msg(1, "a", "1"), Msg(4, "a", "2")}},
      {"keywords in any order",
       "msgstr \"b\"\nmsgctxt \"c\"\nmsgid \"a\"",
       {With(Msg(1, "a", "b"), [](Message& m) { m.MsgContext = "c"; })}},
      {"bytes of any charset",
       "msgid \"\xe9t\xe9\"\nmsgstr \"\xff\"",
       {Msg(1, "\xe9t\xe9", "\xff")}},
      {"only index 2 given",
       "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[2] \"x\"",
       {With(Msg(1, "a", ""),
             [](Message& m) {
               // Plural fields stay separate from MsgStr, which stays empty here.
               m.MsgIdPlural = "as";
               // Missing lower indices are filled with empty strings, so index 2 gives three
               // entries.
               m.MsgStrPlural = {"", "", "x"};
             })}},
      {"index lines in any order, a bracket in the string",
       "msgid \"a\"\nmsgstr [1]\t\"one]\"\nmsgstr[0] \"zero\"",
       {With(Msg(1, "a", ""),
             [](Message& m) {
               // White space is allowed between msgstr and the bracket, and before the quote; a
               // ']' inside the string does not end the index.
               m.MsgStrPlural = {"zero", "one]"};
             })}},
      {"largest plural index",
       "msgid \"a\"\nmsgstr[15] \"x\"",
       {With(Msg(1, "a", ""),
             [](Message& m) {
               // Index kMaxPluralIndex is the largest accepted, so the list holds kMaxPluralIndex
               // + 1 entries.
               m.MsgStrPlural.resize(kMaxPluralIndex + 1);
               m.MsgStrPlural.back() = "x";
             })}},
      {"reference pieces",
       "#: a.c:12 b.c c.c:  d.c:-7\td.c:8 :9 e:x f:99999999999999999999 "
       "g:-99999999999999999999\nmsgid \"a\"",
       {With(Msg(1, "a", ""),
             [&](Message& m) {
               m.ReferenceFile = {"a.c", "c.c", "d.c", "e", "f", "g"};
               m.ReferenceLine = {12, 0, 0, 0, kMax, kMin};
             })}},
      {"flags",
       "#, fuzzy, c-format\n#,\n#, a,\nmsgid \"a\"",
       {With(Msg(1, "a", ""),
             [](Message& m) {
               // Flags split on commas and are trimmed, and empty pieces are kept: "#," gives one
               // empty flag and "a," gives "a" and one more.
               m.Flags = {"fuzzy", "c-format", "", "a", ""};
             })}},
      {"translator comment lines",
       "#\n# one\n#\n#two\n#.  x \n#.\nmsgid \"a\"",
       {With(Msg(1, "a", ""),
             [](Message& m) {
               // A leading empty "#" line is dropped, but an inner one stays as an empty line. The
               // extracted comment "  x " is trimmed, and the empty "#." after it adds the final
               // line feed.
               m.TranslatorComment = "one\n\ntwo";
               m.ExtractedComment = "x\n";
             })}},
      {"obsolete lines before an entry are translator comments",
       "#~ msgid \"old\"\n#~ msgstr \"alt\"\nmsgid \"a\"",
       {With(Msg(1, "a", ""),
             [](Message& m) { m.TranslatorComment = "~ msgid \"old\"\n~ msgstr \"alt\""; })}},
      {"obsolete block alone adds nothing", "#~ msgid \"old\"\n#~ msgstr \"alt\"\n\n", {}},
      {"previous strings without quotes are empty",
       "#| msgctxt\n#| msgid x\nmsgid \"a\"",
       {Msg(1, "a", "")}},
      {"previous string continued",
       "#| msgid \"x\"\n#|   \"y\"\t\nmsgid \"a\"",
       {With(Msg(1, "a", ""), [](Message& m) { m.PrevMsgId = "xy"; })}},
      {"kinds of comment lines in any order",
       "#, f\n#: r:1\n#. e\n# t\n#| msgid \"p\"\n#. e2\nmsgid \"a\"",
       {With(Msg(1, "a", ""),
             [](Message& m) {
               m.Flags = {"f"};
               m.ReferenceFile = {"r"};
               m.ReferenceLine = {1};
               m.ExtractedComment = "e\ne2";
               m.TranslatorComment = "t";
               m.PrevMsgId = "p";
             })}},
  };
  // None of these texts has an empty msgid, so the header must stay at its default.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto file = LoadData(c.text);
    ASSERT_TRUE(file) << file.error().text;
    EXPECT_EQ(file->Messages, c.want);
    EXPECT_EQ(file->MimeHeader, Header{});
  }
}

TEST(LoadData, HeaderEntries) {
  // An empty msgid goes to the header even with a context; its comment comes along.
  auto file = LoadData(
      "# head\nmsgctxt \"c\"\nmsgid \"\"\nmsgstr \"Language: de\\nX-A: 1\\n\"\n\n"
      "#. not taken\nmsgid \"\"\nmsgstr \"\"\n\n"
      "msgid \"\"\nmsgstr \"language: fr\\n\"\n");
  ASSERT_TRUE(file) << file.error().text;
  EXPECT_TRUE(file->Messages.empty());
  EXPECT_EQ(file->MimeHeader.Language, "fr");
  EXPECT_EQ(file->MimeHeader.UnknowFields, (std::map<std::string, std::string>{{"X-A", "1"}}));
  // The last header entry with a translation gives the comment: it had none.
  EXPECT_EQ(file->MimeHeader.TranslatorComment, "");
  EXPECT_EQ(file->MimeHeader.StartLine, 10);
}

// Any invalid line fails the whole load, and the reported line counts from zero.
TEST(LoadData, InvalidLines) {
  const struct {
    const char* label;
    std::string text;
    int line;
  } cases[] = {
      {"byte-order mark", "\xef\xbb\xbfmsgid \"a\"\nmsgstr \"b\"", 0},
      {"byte-order mark before a comment", "\xef\xbb\xbf# c\nmsgid \"a\"", 0},
      {"indented keyword", "msgid \"a\"\n\n  msgid \"b\"", 2},
      {"indented comment", " # c\nmsgid \"a\"", 0},
      {"msgid without space", "msgid\"a\"", 0},
      {"msgctxt without space", "msgctxt\"a\"\nmsgid \"b\"", 0},
      {"unknown keyword", "msgid \"a\"\nmsgfoo \"b\"", 1},
      {"no closing quote", "msgid \"a", 0},
      {"text after the quote", "msgid \"a\" x", 0},
      {"vertical tab right after an entry", "msgid \"a\"\n\v\nmsgid \"b\"", 1},
      {"no-break space right after an entry", "msgid \"a\"\n\xc2\xa0", 1},
      {"quoted line first in an entry", "\n\n\"a\"\nmsgid \"b\"", 2},
      {"quoted line after the comment block", "# c\n\"a\"\nmsgid \"b\"", 1},
      {"#| alone", "#|\nmsgid \"a\"", 0},
      {"#| without white space", "# ok\n#|msgid \"a\"\nmsgid \"b\"", 1},
      {"#| continuation with nothing before", "#| \"a\"\nmsgid \"b\"", 0},
      {"#| other text", "#, f\n#| msgstr \"a\"", 1},
      {"plural index over the limit", "msgid \"a\"\nmsgstr[0] \"\"\nmsgstr[16] \"x\"", 2},
      {"huge plural index", "msgid \"a\"\nmsgstr[99999999999999999999999] \"x\"", 1},
      {"line index counts CRLF lines", "msgid \"a\"\r\nmsgstr \"b\"\r\n\r\nbad\r\n", 3},
      {"error after good entries discards them", "msgid \"a\"\n\nmsgid \"b\"\n\n}", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto file = LoadData(c.text);
    ASSERT_FALSE(file);
    // No partial result is returned: the error is the only outcome.
    EXPECT_EQ(file.error().text, "gettext: line " + std::to_string(c.line) + ", invalid line");
  }
}

// Joins times copies of piece.
std::string Repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Texts that make records, lists or copies many times their size are refused where their budget
// runs out, and only for that: each loads under a bind's floor. An ordinary catalogue of the same
// size loads under 8 times its size, what a bind of it alone gives above the floor.
TEST(LoadData, BudgetCoversWhatTheRecordsKeep) {
  // Realistic entries are appended until the text passes 100000 bytes, so its size is known only
  // roughly.
  std::string ordinary;
  for (int i = 0; ordinary.size() < 100000; ++i) {
    const std::string n = std::to_string(i);
    ordinary += "#. Shown in the dialog's title bar.\n#: src/dialog.cpp:" + n +
                "\n#, c-format\nmsgid \"Open the file %s (" + n +
                ")\"\nmsgstr \"Ouvrir le fichier %s (" + n + ")\"\n\n";
  }
  // An allowance of 8 times the text's size is the one such a catalogue must fit under.
  const auto eightTimes = [](const std::string& text) { return 8 * text.size(); };
  const struct {
    const char* label;
    std::string text;
    std::uint64_t limit;
    bool loads;
  } cases[] = {
      {"tiny entries", Repeat("msgid \"a\"\n\n", 9000), 0, false},
      {"a flags line of commas", "#," + std::string(100000, ',') + "\nmsgid \"a\"", 0, false},
      {"a reference line", "#:" + Repeat(" a:1", 25000) + "\nmsgid \"a\"", 0, false},
      {"plural forms of empty lines", Repeat("msgid \"a\"\nmsgstr[15]\"\"\n\n", 4000), 0, false},
      {"line feeds only: no line is kept", std::string(100000, '\n'), 1, true},
      {"carriage returns: the copy without them", Repeat("\r\n", 50000), 99999, false},
      {"carriage returns within the copy's size", Repeat("\r\n", 50000), 100000, true},
      {"ordinary entries", ordinary, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The held size is 0, so the second argument alone sets the allowance; a case's limit of 0
    // stands for 8 times its text's size.
    Budget budget(0, c.limit != 0 ? c.limit : eightTimes(c.text));
    const auto file = LoadData(c.text, budget);
    if (c.loads) {
      EXPECT_TRUE(file) << file.error().text;
      continue;
    }
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().text, "gettext: " + std::string(kBudgetExceeded));
    // The same text must load under the default budget, so the refusal comes from the given limit
    // alone.
    EXPECT_TRUE(LoadData(c.text)) << "refused under the floor too";
  }
}

// File system errors keep the "open <path>: " form without the "gettext: " prefix.
TEST(Load, UnreadableFileGivesTheFileSystemError) {
  auto file = Load(kData + "/missing.po");
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error().text, "open " + kData + "/missing.po: No such file or directory");
}

// msgfmt --check exits with 0 only when it accepts the file, so each fixture is checked as valid
// PO for GNU tools as well as for this reader.
TEST(GnuTools, MsgfmtAcceptsTheFixtures) {
  if (!HaveTool("msgfmt")) GTEST_SKIP() << "msgfmt is not installed";
  for (const char* name : {"basic.po", "plural.po", "previous.po", "crlf.po"}) {
    SCOPED_TRACE(name);
    std::string cmd = "msgfmt --check -o /dev/null " + kData + "/" + name + " 2>/dev/null";
    EXPECT_EQ(system(cmd.c_str()), 0);
    auto file = Load(kData + "/" + name);
    EXPECT_TRUE(file) << file.error().text;
  }
}

// Installed catalogues turned back into PO text by msgunfmt read as the same entries as the MO
// reader gives for the catalogue itself. (Catalogues with system-dependent strings, such as
// coreutils', hold entries the MO reader leaves out by design; these hold none.)
TEST(GnuTools, CataloguesWrittenByMsgunfmt) {
  if (!HaveTool("msgunfmt")) GTEST_SKIP() << "msgunfmt is not installed";
  std::vector<std::string> catalogues;
  for (const char* c : {"de/LC_MESSAGES/dpkg.mo", "ru/LC_MESSAGES/glib20.mo",
                        "ja/LC_MESSAGES/gtk30.mo", "fr/LC_MESSAGES/gettext-tools.mo"}) {
    std::string path = std::string("/usr/share/locale/") + c;
    // Only catalogues readable on this system are used; the test skips when none remain.
    if (access(path.c_str(), R_OK) == 0) catalogues.push_back(path);
  }
  if (catalogues.empty()) GTEST_SKIP() << "no installed catalogue found";

  // One output file in the build directory is overwritten for each catalogue and removed at the
  // end.
  const std::string out = std::string(VELVANE_TEST_BIN) + "/msgunfmt.po";
  for (const std::string& mo : catalogues) {
    SCOPED_TRACE(mo);
    ASSERT_EQ(system(("msgunfmt " + mo + " -o " + out + " 2>/dev/null").c_str()), 0);
    auto po = Load(out);
    ASSERT_TRUE(po) << po.error().text;
    auto want = mo::Load(mo);
    ASSERT_TRUE(want) << want.error().text;
    EXPECT_EQ(po->MimeHeader.Language, want->MimeHeader.Language);
    EXPECT_EQ(po->MimeHeader.PluralForms, want->MimeHeader.PluralForms);
    // Equal counts let the loop below pair entries by position, so both readers must keep the
    // catalogue's order.
    ASSERT_EQ(po->Messages.size(), want->Messages.size());
    // Strings with control characters that msgunfmt escapes beyond \n, \t and \\ (such as \r)
    // are outside what the reader decodes; every other entry must match field by field.
    auto plain = [](const mo::Message& m) {
      auto ok = [](const std::string& s) {
        return s.find_first_of("\a\b\f\r\v") == std::string::npos;
      };
      bool all = ok(m.MsgContext) && ok(m.MsgId) && ok(m.MsgIdPlural) && ok(m.MsgStr);
      for (const auto& s : m.MsgStrPlural) all = all && ok(s);
      return all;
    };
    size_t compared = 0;
    for (size_t i = 0; i < want->Messages.size(); ++i) {
      const mo::Message& w = want->Messages[i];
      if (!plain(w)) continue;
      const Message& g = po->Messages[i];
      SCOPED_TRACE(w.MsgId);
      EXPECT_EQ(g.MsgContext, w.MsgContext);
      EXPECT_EQ(g.MsgId, w.MsgId);
      EXPECT_EQ(g.MsgIdPlural, w.MsgIdPlural);
      EXPECT_EQ(g.MsgStr, w.MsgStr);
      EXPECT_EQ(g.MsgStrPlural, w.MsgStrPlural);
      ++compared;
    }
    // Integer division keeps the bar just under nine tenths of the entries, so skipped entries may
    // not be the bulk of any catalogue.
    EXPECT_GT(compared, want->Messages.size() * 9 / 10);
  }
  // Removes the shared output file once every catalogue has been checked.
  unlink(out.c_str());
}

}  // namespace
}  // namespace lexivor::po
