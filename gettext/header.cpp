/*
 * Breaks a header entry's translation into fields, one "key: value" line at a time, and matches
 * each key to a HeaderFields member through a table of member pointers. The MO and PO header types
 * both parse through ParseHeaderText. The PO one, given a budget, also charges for the header
 * entry's comment and copies it.
 */
#include "gettext/header.h"

#include <iterator>

#include "gettext/mo/mo.h"
#include "gettext/po/po.h"
#include "gettext/unicode.h"

namespace lexivor {
namespace {

struct KnownKey {
  std::string_view upper;  // the key after simple upper-casing
  std::string HeaderFields::*field;
};

// Each upper value is the field's name after upper-casing, so "plural-forms" and "Plural-Forms"
// land in the same field.
constexpr KnownKey kKnownKeys[] = {
    {"PROJECT-ID-VERSION", &HeaderFields::ProjectIdVersion},
    {"REPORT-MSGID-BUGS-TO", &HeaderFields::ReportMsgidBugsTo},
    {"POT-CREATION-DATE", &HeaderFields::POTCreationDate},
    {"PO-REVISION-DATE", &HeaderFields::PORevisionDate},
    {"LAST-TRANSLATOR", &HeaderFields::LastTranslator},
    {"LANGUAGE-TEAM", &HeaderFields::LanguageTeam},
    {"LANGUAGE", &HeaderFields::Language},
    {"MIME-VERSION", &HeaderFields::MimeVersion},
    {"CONTENT-TYPE", &HeaderFields::ContentType},
    {"CONTENT-TRANSFER-ENCODING", &HeaderFields::ContentTransferEncoding},
    {"PLURAL-FORMS", &HeaderFields::PluralForms},
    {"X-GENERATOR", &HeaderFields::XGenerator},
};

void ParseLine(HeaderFields& h, std::string_view line) {
  const auto colon = line.find(':');
  // A line without a colon changes nothing, including the empty last line after a trailing
  // newline.
  if (colon == std::string_view::npos) return;
  const std::string_view key = TrimSpace(line.substr(0, colon));
  const std::string_view value = TrimSpace(line.substr(colon + 1));
  // Upper-casing can turn non-ASCII letters into ASCII ones (dotless i, long s), so every key is
  // mapped, not only ASCII ones.
  const std::string upper = ToUpperSimple(key);
  for (const KnownKey& k : kKnownKeys) {
    if (upper == k.upper) {
      h.*k.field = value;
      return;
    }
  }
  // A later line with the same key replaces the earlier value.
  h.UnknowFields.insert_or_assign(std::string(key), std::string(value));
}

// What a copy of the comment allocates, each list's elements and each text's bytes.
std::uint64_t keptBytes(const po::Comment& c) {
  // The two string lists also count each element's string object, and reference lines count eight
  // bytes each.
  std::uint64_t n = c.TranslatorComment.size() + c.ExtractedComment.size() +
                    c.PrevMsgContext.size() + c.PrevMsgId.size() +
                    c.ReferenceLine.size() * sizeof(std::int64_t);
  for (const auto* list : {&c.ReferenceFile, &c.Flags}) {
    for (const std::string& s : *list) n += sizeof(std::string) + s.size();
  }
  return n;
}

}  // namespace

bool ParseHeaderText(HeaderFields& h, std::string_view msgstr, Budget* budget) {
  while (true) {
    const auto nl = msgstr.find('\n');
    const std::string_view line = msgstr.substr(0, nl);
    // With nl at npos, substr takes the rest, so the last line is charged and parsed too. A line
    // the budget refuses is never parsed.
    if (budget != nullptr && !budget->Take(kHeaderLineCost + line.size())) return false;
    ParseLine(h, line);
    if (nl == std::string_view::npos) return true;
    msgstr.remove_prefix(nl + 1);
  }
}

void mo::Header::fromMessage(const Message& msg) {
  if (!msg.MsgId.empty() || msg.MsgStr.empty()) return;
  ParseHeaderText(*this, msg.MsgStr);
}

bool po::Header::parseHeader(const Message& msg, Budget* budget) {
  if (!msg.MsgId.empty() || msg.MsgStr.empty()) return true;
  if (!ParseHeaderText(*this, msg.MsgStr, budget)) return false;
  const Comment& comment = msg;
  if (budget != nullptr && !budget->Take(keptBytes(comment))) return false;
  static_cast<Comment&>(*this) = comment;
  return true;
}

}  // namespace lexivor
