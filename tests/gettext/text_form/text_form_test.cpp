// The PO text of the catalogue records, byte for byte, and the order in which a file writes its
// messages.
#include "gettext/mo/text_form.h"
#include "gettext/po/text_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lexivor {
namespace {

// The same table checks po::encodePoString and mo::encodePoString, so the two writers must stay
// byte-identical for message texts. A text is cut after each line end, so "a\n\nb" gives three
// quoted lines. A final line end adds no empty quoted line, and the empty text still gives one ""
// line.
TEST(EncodePoString, QuotedFormOfMessageTexts) {
  const struct {
    std::string text;
    std::string want;
  } cases[] = {
      {"abc", "\"abc\"\n"},
      {"a\n", "\"a\\n\"\n"},
      {"a\nb", "\"a\\n\"\n\"b\"\n"},
      {"a\n\nb", "\"a\\n\"\n\"\\n\"\n\"b\"\n"},
      {"\n", "\"\\n\"\n"},
      {"", "\"\"\n"},
      {"\t", "\"\\t\"\n"},
      {"\"", "\"\\\"\"\n"},
      {"\\", "\"\\\\\"\n"},
      // Carriage return and other control characters are written as they are.
      {"a\rb\x01", "\"a\rb\x01\"\n"},
      // Valid UTF-8 passes; each byte that begins no valid sequence becomes U+FFFD, and reading
      // goes on at the next byte (so a cut-short sequence before an ASCII byte keeps the latter).
      {"\xC3\xA9\xE2\x82\xAC", "\"\xC3\xA9\xE2\x82\xAC\"\n"},
      {"a\xFF"
       "b",
       "\"a\xEF\xBF\xBD"
       "b\"\n"},
      {"\xE2\x82"
       "x",
       "\"\xEF\xBF\xBD\xEF\xBF\xBDx\"\n"},
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"\n"},
      // No wrapping, however long the line.
      {std::string(300, 'w'), "\"" + std::string(300, 'w') + "\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case must hold for the PO writer and, just below, for the MO writer.
    EXPECT_EQ(po::encodePoString(c.text), c.want);
    EXPECT_EQ(mo::encodePoString(c.text), c.want);
  }
}

// Unlike the message form, this form ends without a line end. A multi-line text opens with an
// empty "" and puts "#| " before each piece, so it can follow a "#| msgid " keyword. A final line
// end leaves an empty "#| \"\"" piece, as in the "a\n" case.
TEST(EncodeCommentPoString, PreviousValues) {
  const struct {
    std::string text;
    std::string want;
  } cases[] = {
      {"ab", "\"ab\""},
      {"", "\"\""},
      {"a\"\t\\", "\"a\\\"\\t\\\\\""},
      {"a\nb", "\"\"\n#| \"a\\n\"\n#| \"b\""},
      {"a\n", "\"\"\n#| \"a\\n\"\n#| \"\""},
      {"a\xFF", "\"a\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(po::encodeCommentPoString(c.text), c.want);
  }
}

// Fills one field of each comment kind, plus a multi-line previous msgid and msgstr, so the
// expected text below shows the order of the blocks: translator, extracted, references, flags,
// previous values, then msgctxt, msgid and msgstr.
po::Message WorkedExample() {
  po::Message m;
  m.TranslatorComment = "note";
  m.ExtractedComment = "hint";
  m.ReferenceFile = {"x.c", "x.c"};
  m.ReferenceLine = {12, 40};
  m.Flags = {"wrap", "first"};
  m.PrevMsgId = "a\nb";
  m.MsgContext = "menu";
  m.MsgId = "abc";
  m.MsgStr = "a\nb";
  return m;
}

// Two references to the same file stay two "file:line" items on one "#: " line, and flags are
// joined with ", ".
TEST(PoMessageString, WorkedExample) {
  EXPECT_EQ(po::String(WorkedExample()),
            "# note\n"
            "#. hint\n"
            "#: x.c:12 x.c:40\n"
            "#, wrap, first\n"
            "#| msgid \"\"\n"
            "#| \"a\\n\"\n"
            "#| \"b\"\n"
            "msgctxt \"menu\"\n"
            "msgid \"abc\"\n"
            "msgstr \"a\\n\"\n"
            "\"b\"\n");
}

// The lambda sets only the keyword fields, so each expected text below has no comment lines.
TEST(PoMessageString, KeywordLines) {
  const auto msg = [](std::string ctx, std::string id, std::string plural, std::string str,
                      std::vector<std::string> strs) {
    po::Message m;
    m.MsgContext = std::move(ctx);
    m.MsgId = std::move(id);
    m.MsgIdPlural = std::move(plural);
    m.MsgStr = std::move(str);
    m.MsgStrPlural = std::move(strs);
    return m;
  };
  // From the cases: msgstr is written when MsgStr is non-empty or there are no plural
  // translations. Every plural translation gets its msgstr[n] line, even without msgid_plural.
  // msgid_plural appears only when it is non-empty.
  const struct {
    const char* name;
    po::Message m;
    std::string want;
  } cases[] = {
      {"plural", msg("", "file", "files", "", {"a", ""}),
       "msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"a\"\nmsgstr[1] \"\"\n"},
      {"untranslated: an empty msgstr", msg("", "x", "", "", {}), "msgid \"x\"\nmsgstr \"\"\n"},
      {"msgstr[n] without msgid_plural", msg("", "x", "", "", {"", "b"}),
       "msgid \"x\"\nmsgstr[0] \"\"\nmsgstr[1] \"b\"\n"},
      {"msgstr before msgstr[n]", msg("", "x", "", "s", {"p"}),
       "msgid \"x\"\nmsgstr \"s\"\nmsgstr[0] \"p\"\n"},
      {"context", msg("c\n", "x", "", "s", {}), "msgctxt \"c\\n\"\nmsgid \"x\"\nmsgstr \"s\"\n"},
      {"empty msgid", msg("", "", "", "", {}), "msgid \"\"\nmsgstr \"\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(po::String(c.m), c.want);
    // The MO entry is the same without a comment block.
    mo::Message mm{c.m.MsgContext, c.m.MsgId, c.m.MsgIdPlural, c.m.MsgStr, c.m.MsgStrPlural};
    // mm is brace-built in the order context, msgid, plural, msgstr, plural translations, so this
    // line relies on mo::Message declaring its fields in that order.
    EXPECT_EQ(mo::String(mm), c.want);
  }
}

// Takes a setter lambda so each table row can fill a default po::Comment in one expression.
TEST(PoCommentString, Lines) {
  const auto with = [](auto set) {
    po::Comment c;
    set(c);
    return c;
  };
  // Comment lines are cut at every line end, so a trailing line end gives a last "# " line with
  // nothing after it. This differs from message texts, where a final line end adds no piece.
  const struct {
    const char* name;
    po::Comment c;
    std::string want;
  } cases[] = {
      {"nothing", po::Comment{}, ""},
      {"start line alone is not written", with([](po::Comment& c) { c.StartLine = 7; }), ""},
      {"translator lines, empty ones included",
       with([](po::Comment& c) { c.TranslatorComment = "a\n\nb\n"; }), "# a\n# \n# b\n# \n"},
      {"extracted lines", with([](po::Comment& c) { c.ExtractedComment = "x\ny"; }),
       "#. x\n#. y\n"},
      {"comment texts unescaped", with([](po::Comment& c) {
         // Comment texts are copied as they are. The quote, tab, backslash and a byte that is not
         // UTF-8 are not escaped, whereas encodePoString replaces such a byte with U+FFFD.
         c.TranslatorComment = "\"\t\\\xFF";
         c.Flags = {"f\xFF"};
         c.ReferenceFile = {"\xFF.c"};
         c.ReferenceLine = {-3};
       }),
       "# \"\t\\\xFF\n#: \xFF.c:-3\n#, f\xFF\n"},
      {"references of different lengths", with([](po::Comment& c) {
         // The file and line lists differ in length, so the whole "#: " line is left out rather
         // than pairing the first items.
         c.ReferenceFile = {"a.c", "b.c"};
         c.ReferenceLine = {1};
       }),
       ""},
      {"one flag", with([](po::Comment& c) { c.Flags = {"fuzzy"}; }), "#, fuzzy\n"},
      {"empty flags", with([](po::Comment& c) {
         // Empty flags are still joined, giving "#, , " with a trailing space.
         c.Flags = {"", ""};
       }),
       "#, , \n"},
      {"previous context and msgid", with([](po::Comment& c) {
         // PrevMsgContext ends with a line end, so it takes the multi-line comment form, and its
         // "#| msgctxt" line comes before "#| msgid" whatever order the fields were set in.
         c.PrevMsgId = "ab";
         c.PrevMsgContext = "c\n";
       }),
       "#| msgctxt \"\"\n#| \"c\\n\"\n#| \"\"\n#| msgid \"ab\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(po::String(c.c), c.want);
  }
}

// These nine keys are written even when empty. MIME-Version, Plural-Forms and X-Generator are
// missing here, so those three are left out when empty.
const char kEmptyHeaderLines[] =
    "\"Project-Id-Version: \\n\"\n"
    "\"Report-Msgid-Bugs-To: \\n\"\n"
    "\"POT-Creation-Date: \\n\"\n"
    "\"PO-Revision-Date: \\n\"\n"
    "\"Last-Translator: \\n\"\n"
    "\"Language-Team: \\n\"\n"
    "\"Language: \\n\"\n"
    "\"Content-Type: \\n\"\n"
    "\"Content-Transfer-Encoding: \\n\"\n";

// A default po::Header and a default mo::Header must give the same text: the empty msgid/msgstr
// pair, then the nine key lines.
TEST(HeaderString, EmptyHeaderHasNineKeyLines) {
  const std::string want = std::string("msgid \"\"\nmsgstr \"\"\n") + kEmptyHeaderLines;
  EXPECT_EQ(po::String(po::Header{}), want);
  EXPECT_EQ(mo::String(mo::Header{}), want);
}

// Sets every named field, so the two header tests below show where each key goes. The empty key in
// UnknowFields is written as ": empty key" and comes first among the unknown fields.
HeaderFields FullFields() {
  HeaderFields h;
  h.ProjectIdVersion = "p 1";
  h.ReportMsgidBugsTo = "r@x";
  h.POTCreationDate = "2020-01-02 03:04+0000";
  h.PORevisionDate = "d";
  h.LastTranslator = "t";
  h.LanguageTeam = "lt";
  h.Language = "de";
  h.MimeVersion = "1.0";
  h.ContentType = "text/plain; charset=UTF-8";
  h.ContentTransferEncoding = "8bit";
  h.PluralForms = "nplurals=2; plural=(n != 1);";
  h.XGenerator = "g";
  // Inserted out of order: the lines come by key.
  h.UnknowFields = {{"Z-Key", "z"}, {"A-Key", "a"}, {"", "empty key"}};
  return h;
}

// The header's comment lines come before its msgid. Unknown fields follow X-Generator in key
// order. The quote in the key "K\"ey" is escaped just as in values.
TEST(HeaderString, PoHeaderWritesPluralFormsAndEscapes) {
  po::Header h;
  static_cast<HeaderFields&>(h) = FullFields();
  h.TranslatorComment = "head";
  h.Flags = {"fuzzy"};
  // Quotes, backslashes, tabs and line ends in keys and values are escaped so the entry stays
  // readable; bytes that are not UTF-8 stay as they are.
  h.LastTranslator = "A \"B\" <a\\b>\tc\nd\xFF";
  // Added after the others, this key is still written between A-Key and Z-Key, since the lines
  // follow the key order.
  h.UnknowFields["K\"ey"] = "v";
  EXPECT_EQ(po::String(h),
            "# head\n"
            "#, fuzzy\n"
            "msgid \"\"\n"
            "msgstr \"\"\n"
            "\"Project-Id-Version: p 1\\n\"\n"
            "\"Report-Msgid-Bugs-To: r@x\\n\"\n"
            "\"POT-Creation-Date: 2020-01-02 03:04+0000\\n\"\n"
            "\"PO-Revision-Date: d\\n\"\n"
            "\"Last-Translator: A \\\"B\\\" <a\\\\b>\\tc\\nd\xFF\\n\"\n"
            "\"Language-Team: lt\\n\"\n"
            "\"Language: de\\n\"\n"
            "\"MIME-Version: 1.0\\n\"\n"
            "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
            "\"Content-Transfer-Encoding: 8bit\\n\"\n"
            "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
            "\"X-Generator: g\\n\"\n"
            "\": empty key\\n\"\n"
            "\"A-Key: a\\n\"\n"
            "\"K\\\"ey: v\\n\"\n"
            "\"Z-Key: z\\n\"\n");
}

// The MO header escapes nothing, so the value's own backslash is followed directly by the "\\n"
// that ends each line. Plural-Forms is set but not written, and no comment block is written.
TEST(HeaderString, MoHeaderIsPlain) {
  mo::Header h;
  static_cast<HeaderFields&>(h) = FullFields();
  h.LastTranslator = "A \"B\"\\";
  EXPECT_EQ(mo::String(h),
            "msgid \"\"\n"
            "msgstr \"\"\n"
            "\"Project-Id-Version: p 1\\n\"\n"
            "\"Report-Msgid-Bugs-To: r@x\\n\"\n"
            "\"POT-Creation-Date: 2020-01-02 03:04+0000\\n\"\n"
            "\"PO-Revision-Date: d\\n\"\n"
            "\"Last-Translator: A \"B\"\\\\n\"\n"
            "\"Language-Team: lt\\n\"\n"
            "\"Language: de\\n\"\n"
            "\"MIME-Version: 1.0\\n\"\n"
            "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
            "\"Content-Transfer-Encoding: 8bit\\n\"\n"
            "\"X-Generator: g\\n\"\n"
            "\": empty key\\n\"\n"
            "\"A-Key: a\\n\"\n"
            "\"Z-Key: z\\n\"\n");
}

// The listing starts with a "# version: major.minor" line, then the header, and ends each entry
// with a blank line.
TEST(MoFileString, Listing) {
  mo::File f;
  f.MajorVersion = 1;
  f.MinorVersion = 0;
  EXPECT_EQ(mo::String(f),
            std::string("# version: 1.0\nmsgid \"\"\nmsgstr \"\"\n") + kEmptyHeaderLines + "\n\n");

  f.MajorVersion = 0;
  f.MinorVersion = 1;
  // In the listing, each message shows only msgid and msgstr with their bytes copied as they are.
  // There is no escaping and no cut at line ends, and the context and plural parts do not appear.
  f.Messages.push_back({"ctx", "a\"b", "", "x\ny\xFF", {}});
  f.Messages.push_back({"", "one", "many", "", {"p0", "p1"}});
  EXPECT_EQ(mo::String(f), std::string("# version: 0.1\nmsgid \"\"\nmsgstr \"\"\n") +
                               kEmptyHeaderLines +
                               "\n\n"
                               "msgid \"a\"b\"\nmsgstr \"x\ny\xFF\"\n\n"
                               "msgid \"one\"\nmsgstr \"\"\n\n");
}

// Builds a message with only the ordering keys set: start line, references, context, msgid and
// plural.
po::Message Msg(std::int64_t start, std::vector<std::string> files, std::vector<std::int64_t> lines,
                std::string ctx, std::string id, std::string plural = "") {
  po::Message m;
  m.StartLine = start;
  m.ReferenceFile = std::move(files);
  m.ReferenceLine = std::move(lines);
  m.MsgContext = std::move(ctx);
  m.MsgId = std::move(id);
  m.MsgIdPlural = std::move(plural);
  return m;
}

// Start lines decide alone when they differ, and compare as signed numbers. Equal non-zero start
// lines (4 and 4 in the msgid case) skip the references. Two zero start lines fall through to the
// number of references, then each file byte-wise, each line, context, msgid and plural.
TEST(MessageOrder, KeysInTurn) {
  // Each pair: `first` comes strictly before `second`.
  const struct {
    const char* name;
    po::Message first, second;
  } cases[] = {
      {"start line beats everything", Msg(2, {"z"}, {9}, "z", "z"), Msg(3, {"a"}, {1}, "a", "a")},
      {"start line signed", Msg(-5, {}, {}, "", "z"), Msg(0, {}, {}, "", "a")},
      {"unset start line before set", Msg(0, {"z", "z"}, {9, 9}, "z", "z"),
       Msg(1, {}, {}, "a", "a")},
      {"fewer references first", Msg(0, {"z"}, {9}, "z", "z"),
       Msg(0, {"a", "a"}, {1, 1}, "a", "a")},
      {"reference file byte-wise", Msg(0, {"a.c"}, {9}, "z", "z"), Msg(0, {"b.c"}, {1}, "a", "a")},
      {"reference file bytes unsigned", Msg(0, {"z"}, {1}, "", "x"),
       Msg(0, {"\xC3"}, {1}, "", "x")},
      {"reference line", Msg(0, {"a", "b"}, {5, 2}, "z", "z"),
       Msg(0, {"a", "b"}, {5, 10}, "a", "a")},
      {"context", Msg(0, {"f"}, {1}, "", "z"), Msg(0, {"f"}, {1}, "a", "a")},
      {"msgid", Msg(4, {}, {}, "c", "ab", "z"), Msg(4, {}, {}, "c", "b", "a")},
      {"msgid prefix first", Msg(0, {}, {}, "", "ab"), Msg(0, {}, {}, "", "abc")},
      {"msgid bytes unsigned", Msg(0, {}, {}, "", "z"), Msg(0, {}, {}, "", "\x80")},
      {"plural", Msg(0, {}, {}, "c", "x", "a"), Msg(0, {}, {}, "c", "x", "b")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<po::Message> list = {c.first, c.second};
    // The checks after Swap read `list` itself, so byMessages works on the caller's vector through
    // Len, Less and Swap.
    po::byMessages by{list};
    EXPECT_EQ(by.Len(), 2u);
    EXPECT_TRUE(by.Less(0, 1));
    EXPECT_FALSE(by.Less(1, 0));
    by.Swap(0, 1);
    EXPECT_EQ(list[0], c.second);
    EXPECT_EQ(list[1], c.first);
    EXPECT_TRUE(by.Less(1, 0));
  }
}

// For equal keys neither direction of Less holds, for byMessages and po::less alike, so sorting
// may leave such messages in either order.
TEST(MessageOrder, EqualKeysEitherWay) {
  const struct {
    const char* name;
    po::Message a, b;
  } cases[] = {
      // Equal start lines make the comments equal, whatever their references say.
      {"same start line", Msg(3, {"a"}, {1}, "c", "x"), Msg(3, {"b"}, {2}, "c", "x")},
      // Only the four keys count: translations and other comment fields do not.
      {"same references",
       [] {
         auto m = Msg(0, {"f"}, {1}, "c", "x", "p");
         m.MsgStr = "one";
         m.Flags = {"fuzzy"};
         return m;
       }(),
       Msg(0, {"f"}, {1}, "c", "x", "p")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<po::Message> list = {c.a, c.b};
    po::byMessages by{list};
    EXPECT_FALSE(by.Less(0, 1));
    EXPECT_FALSE(by.Less(1, 0));
    EXPECT_FALSE(po::less(c.a, c.b));
    EXPECT_FALSE(po::less(c.b, c.a));
  }
}

// ReferenceLine is shorter than ReferenceFile, so the comparison must stop at the shorter list
// instead of reading past it.
TEST(CommentOrder, UnevenReferenceListsStayWithinBounds) {
  po::Comment shortLines;
  shortLines.ReferenceFile = {"a", "b"};
  shortLines.ReferenceLine = {1};
  po::Comment full;
  full.ReferenceFile = {"a", "b"};
  full.ReferenceLine = {1, 0};
  // A missing line number comes before a present one; the order stays strict.
  EXPECT_TRUE(po::less(shortLines, full));
  EXPECT_FALSE(po::less(full, shortLines));
  // A comment is never less than itself, even with uneven lists.
  EXPECT_FALSE(po::less(shortLines, shortLines));
}

// Data writes the messages sorted: aa and zz (start line zero, no references, by msgid), then ref
// (one reference), then early (4) and late (9). The header block is followed by one blank line.
TEST(PoFileData, WritesHeaderThenMessagesInOrder) {
  po::File f;
  EXPECT_EQ(po::Data(f), std::string("msgid \"\"\nmsgstr \"\"\n") + kEmptyHeaderLines + "\n");

  f.MimeHeader.Language = "fr";
  f.MimeHeader.PluralForms = "nplurals=2; plural=(n > 1);";
  f.Messages = {Msg(9, {}, {}, "", "late"), Msg(0, {"b.c"}, {1}, "", "ref"),
                Msg(4, {}, {}, "", "early"), Msg(0, {}, {}, "", "zz"), Msg(0, {}, {}, "", "aa")};
  f.Messages[2].MsgStr = "tôt";
  const po::File before = f;
  const std::string data = po::Data(f);
  EXPECT_EQ(data, std::string("msgid \"\"\nmsgstr \"\"\n") +
                      "\"Project-Id-Version: \\n\"\n"
                      "\"Report-Msgid-Bugs-To: \\n\"\n"
                      "\"POT-Creation-Date: \\n\"\n"
                      "\"PO-Revision-Date: \\n\"\n"
                      "\"Last-Translator: \\n\"\n"
                      "\"Language-Team: \\n\"\n"
                      "\"Language: fr\\n\"\n"
                      "\"Content-Type: \\n\"\n"
                      "\"Content-Transfer-Encoding: \\n\"\n"
                      "\"Plural-Forms: nplurals=2; plural=(n > 1);\\n\"\n"
                      "\n"
                      "msgid \"aa\"\nmsgstr \"\"\n\n"
                      "msgid \"zz\"\nmsgstr \"\"\n\n"
                      "#: b.c:1\nmsgid \"ref\"\nmsgstr \"\"\n\n"
                      "msgid \"early\"\nmsgstr \"tôt\"\n\n"
                      "msgid \"late\"\nmsgstr \"\"\n\n");
  // Data and String order a copy; the caller's File is not reordered.
  EXPECT_EQ(f, before);  // the file's own list keeps its order
  EXPECT_EQ(po::String(f), data);
  EXPECT_EQ(po::Data(f), data);
}

}  // namespace
}  // namespace lexivor
