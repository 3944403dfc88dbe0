/*
 * Checks that ParseHeaderText maps "Key: value" lines onto the twelve known HeaderFields members
 * and keeps other keys in UnknowFields. It also checks how mo::Header::fromMessage and
 * po::Header::parseHeader decide which messages count as header entries. Make builds each expected
 * HeaderFields, and whole-struct equality catches any field that was set but not expected.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "gettext/header.h"
#include "gettext/mo/mo.h"
#include "gettext/po/po.h"

namespace lexivor {
namespace {

using Fields = std::map<std::string, std::string>;

// Names the fields a case sets; every other field must stay empty.
HeaderFields Make(const Fields& known, const Fields& unknown = {}) {
  HeaderFields h;
  for (const auto& [k, v] : known) {
    // Each member name is mapped to a pointer by a chain of comparisons. A misspelled name yields
    // nullptr and fails the test instead of being dropped.
    std::string* f = k == "ProjectIdVersion"          ? &h.ProjectIdVersion
                     : k == "ReportMsgidBugsTo"       ? &h.ReportMsgidBugsTo
                     : k == "POTCreationDate"         ? &h.POTCreationDate
                     : k == "PORevisionDate"          ? &h.PORevisionDate
                     : k == "LastTranslator"          ? &h.LastTranslator
                     : k == "LanguageTeam"            ? &h.LanguageTeam
                     : k == "Language"                ? &h.Language
                     : k == "MimeVersion"             ? &h.MimeVersion
                     : k == "ContentType"             ? &h.ContentType
                     : k == "ContentTransferEncoding" ? &h.ContentTransferEncoding
                     : k == "PluralForms"             ? &h.PluralForms
                     : k == "XGenerator"              ? &h.XGenerator
                                                      : nullptr;
    if (f == nullptr)
      ADD_FAILURE() << "no field " << k;
    else
      *f = v;
  }
  // The unknown map is assigned whole, so a case lists every unknown key it expects.
  h.UnknowFields = unknown;
  return h;
}

TEST(HeaderParsing, Lines) {
  // Each case carries a label for SCOPED_TRACE, the raw header text and the complete expected
  // struct.
  struct Case {
    const char* name;
    std::string text;
    HeaderFields want;
  } cases[] = {
      {"all twelve keys",
       "Project-Id-Version: p 1\nReport-Msgid-Bugs-To: bugs@x\nPOT-Creation-Date: d1\n"
       "PO-Revision-Date: d2\nLast-Translator: T <t@x>\nLanguage-Team: team\nLanguage: de\n"
       "MIME-Version: 1.0\nContent-Type: text/plain\nContent-Transfer-Encoding: 8bit\n"
       "Plural-Forms: nplurals=1; plural=0;\nX-Generator: gen\n",
       Make({{"ProjectIdVersion", "p 1"},
             {"ReportMsgidBugsTo", "bugs@x"},
             {"POTCreationDate", "d1"},
             {"PORevisionDate", "d2"},
             {"LastTranslator", "T <t@x>"},
             {"LanguageTeam", "team"},
             {"Language", "de"},
             {"MimeVersion", "1.0"},
             {"ContentType", "text/plain"},
             {"ContentTransferEncoding", "8bit"},
             {"PluralForms", "nplurals=1; plural=0;"},
             {"XGenerator", "gen"}})},
      {"charset stays in the value", "Content-Type: text/plain; charset=UTF-8\n",
       Make({{"ContentType", "text/plain; charset=UTF-8"}})},
      {"only the first colon splits", "POT-Creation-Date: 2024-01-02 10:11+0100",
       Make({{"POTCreationDate", "2024-01-02 10:11+0100"}})},
      {"case and missing space", "language:de\nCONTENT-TRANSFER-ENCODING:  8bit",
       Make({{"Language", "de"}, {"ContentTransferEncoding", "8bit"}})},
      {"lines without a colon", "no colon here\n\n", Make({})},
      {"unknown keys as written", "X-Foo: 1\nx-foo: 2\n  X-Bar :  b  \n",
       Make({}, {{"X-Foo", "1"}, {"x-foo", "2"}, {"X-Bar", "b"}})},
      {"leading colon", ": value\n", Make({}, {{"", "value"}})},
      {"carriage returns", "Language: de\r\nX-A: 1\r\n",
       Make({{"Language", "de"}}, {{"X-A", "1"}})},
      {"later line wins", "Language: de\nX-A: 1\nlanguage: fr\nX-A: 2",
       Make({{"Language", "fr"}}, {{"X-A", "2"}})},
      // U+00A0, U+3000, U+2028 and U+0085 are white space; a lone 0xA0 byte is not UTF-8 and stays.
      {"unicode white space", "Language:\u00a0de\u3000\nX-A:\u2028v\u0085\nX-B: \xa0v\xa0\n",
       Make({{"Language", "de"}}, {{"X-A", "v"}, {"X-B", "\xa0v\xa0"}})},
      // Simple upper-casing maps U+0131 (dotless i) to I and U+017F (long s) to S.
      {"non-ASCII letters that upper-case to ASCII",
       "M\u0131me-Version: 1.0\nContent-Tran\u017Ffer-Encoding: 8bit\n",
       Make({{"MimeVersion", "1.0"}, {"ContentTransferEncoding", "8bit"}})},
      // Upper-casing is for comparing only: other keys keep their case.
      {"non-ASCII unknown key", "\u044f\u0437\u044b\u043a: ru\nLANGUAGE\u00df: x\n",
       Make({}, {{"\u044f\u0437\u044b\u043a", "ru"}, {"LANGUAGE\u00df", "x"}})},
      {"invalid UTF-8 key", "Lang\xff: x\n", Make({}, {{"Lang\xff", "x"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh HeaderFields per case keeps fields from earlier cases out of the comparison.
    HeaderFields h;
    ParseHeaderText(h, c.text);
    EXPECT_EQ(h, c.want);
  }
}

// ParseHeaderText adds to what the struct already holds. Known fields from the first call survive
// the second call, and the two calls' unknown keys merge into one map.
TEST(HeaderParsing, AddsToWhatTheHeaderHolds) {
  HeaderFields h;
  ParseHeaderText(h, "Language: de\nX-A: 1\n");
  ParseHeaderText(h, "X-B: 2\n");
  EXPECT_EQ(h, Make({{"Language", "de"}}, {{"X-A", "1"}, {"X-B", "2"}}));
}

TEST(HeaderParsing, MoFromMessage) {
  mo::Header h;
  // The fourth member is the translation. An empty msgid with "Language: de" there counts as a
  // header.
  h.fromMessage({"", "", "", "Language: de", {}});
  EXPECT_EQ(h.Language, "de");
  // Only an empty msgid with a non-empty translation is a header.
  h.fromMessage({"", "id", "", "Language: fr", {}});
  // Neither this call nor the one before it changes Language: one has a msgid and the other an
  // empty translation.
  h.fromMessage({"", "", "", "", {}});
  EXPECT_EQ(h.Language, "de");
  // The context does not matter.
  h.fromMessage({"ctx", "", "", "Language: pl", {}});
  EXPECT_EQ(h.Language, "pl");
}

// po::Header::parseHeader copies the comment part of the header entry it accepts. An entry with an
// empty msgstr or a non-empty msgid contributes neither fields nor comment.
TEST(HeaderParsing, PoParseHeaderTakesTheComment) {
  po::Message first;
  first.StartLine = 3;
  first.TranslatorComment = "first";
  first.Flags = {"fuzzy"};
  first.MsgStr = "Language: de\n";

  po::Message noText;  // a header entry with an empty msgstr: neither fields nor comment
  noText.TranslatorComment = "ignored";

  po::Message notHeader = first;
  notHeader.MsgId = "id";
  notHeader.TranslatorComment = "not a header";
  notHeader.MsgStr = "Language: fr\n";

  po::Message second;
  second.StartLine = 9;
  second.ReferenceFile = {"a.c"};
  second.ReferenceLine = {4};
  second.MsgStr = "X-A: 1";

  po::Header h;
  h.parseHeader(first);
  h.parseHeader(noText);
  h.parseHeader(notHeader);
  EXPECT_EQ(h.Language, "de");
  // The casts compare only the po::Comment base of each object, so the message's msgstr and msgid
  // play no part in the check.
  EXPECT_EQ(static_cast<const po::Comment&>(h), static_cast<const po::Comment&>(first));

  // A later header entry replaces the whole comment and adds its fields.
  h.parseHeader(second);
  // The later entry's comment replaces the earlier one as a whole, so "first" and the fuzzy flag
  // are gone.
  EXPECT_EQ(static_cast<const po::Comment&>(h), static_cast<const po::Comment&>(second));
  // Language keeps "de" because the second entry sets only X-A.
  EXPECT_EQ(h.Language, "de");
  EXPECT_EQ(h.UnknowFields, (Fields{{"X-A", "1"}}));
}

}  // namespace
}  // namespace lexivor
