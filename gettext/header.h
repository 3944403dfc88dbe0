#pragma once
// The header entry of a catalogue (the entry whose msgid is empty), broken into its fields. The MO
// and PO headers both carry these fields; the parsing rule is the same for both.
#include <map>
#include <string>
#include <string_view>

#include "gettext/budget.h"

namespace lexivor {

struct HeaderFields {
  std::string ProjectIdVersion;         // "Project-Id-Version"
  std::string ReportMsgidBugsTo;        // "Report-Msgid-Bugs-To"
  std::string POTCreationDate;          // "POT-Creation-Date"
  std::string PORevisionDate;           // "PO-Revision-Date"
  std::string LastTranslator;           // "Last-Translator"
  std::string LanguageTeam;             // "Language-Team"
  std::string Language;                 // "Language"
  std::string MimeVersion;              // "MIME-Version"
  std::string ContentType;              // "Content-Type"
  std::string ContentTransferEncoding;  // "Content-Transfer-Encoding"
  std::string PluralForms;              // "Plural-Forms"
  std::string XGenerator;               // "X-Generator"
  // Every other key, trimmed but with its case as written. Ordered by key so that printing and
  // comparing are deterministic.
  std::map<std::string, std::string> UnknowFields;

  bool operator==(const HeaderFields&) const = default;
};

// Parses the header entry's translation into `h`: one "key: value" per line, key and value trimmed
// of Unicode white space, keys matched to the twelve fields after simple upper-casing, other keys
// kept in UnknowFields. Lines without a colon are skipped. Nothing is cleared first, so a later
// header entry adds to (and overrides) an earlier one.
//
// Given a budget, each line is charged before it is parsed: kHeaderLineCost and its bytes. A line
// costs far more than its bytes (its key upper-cased, compared with the known keys, and placed in
// a map that grows with every distinct key), and catalogues may hold many header entries that
// share one long text, parsed once for each. False when the budget cannot cover a line; the
// lines before it are parsed.
bool ParseHeaderText(HeaderFields& h, std::string_view msgstr, Budget* budget = nullptr);

// What parsing one header line costs beyond its bytes, in budget units: about a microsecond of
// work for a line whose key goes into a map of thousands, and its node there.
inline constexpr std::uint64_t kHeaderLineCost = 1024;

}  // namespace lexivor
