#pragma once
// The header entry of a catalogue (the entry whose msgid is empty), broken into its fields. The MO
// and PO headers both carry these fields; the parsing rule is the same for both.
#include <map>
#include <string>
#include <string_view>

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
void ParseHeaderText(HeaderFields& h, std::string_view msgstr);

}  // namespace lexivor
