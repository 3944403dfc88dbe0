#include "gettext/po/entry_lines.h"

#include <string_view>

namespace lexivor {
namespace {

// The escapes of a quoted PO string, for header keys and values. Bytes that are not valid UTF-8
// stay as they are: header lines write the catalogue's bytes unchanged apart from what would
// break the quoting.
void AppendHeaderEscaped(std::string& out, std::string_view s) {
  for (char c : s) {
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
}

void AppendLine(std::string& out, std::string_view key, std::string_view value,
                HeaderLineStyle style) {
  out += '"';
  if (style == HeaderLineStyle::Po) {
    AppendHeaderEscaped(out, key);
    out += ": ";
    AppendHeaderEscaped(out, value);
  } else {
    out += key;
    out += ": ";
    out += value;
  }
  out += "\\n\"\n";
}

}  // namespace

void AppendHeaderLines(std::string& out, const HeaderFields& h, HeaderLineStyle style) {
  AppendLine(out, "Project-Id-Version", h.ProjectIdVersion, style);
  AppendLine(out, "Report-Msgid-Bugs-To", h.ReportMsgidBugsTo, style);
  AppendLine(out, "POT-Creation-Date", h.POTCreationDate, style);
  AppendLine(out, "PO-Revision-Date", h.PORevisionDate, style);
  AppendLine(out, "Last-Translator", h.LastTranslator, style);
  AppendLine(out, "Language-Team", h.LanguageTeam, style);
  AppendLine(out, "Language", h.Language, style);
  if (!h.MimeVersion.empty()) AppendLine(out, "MIME-Version", h.MimeVersion, style);
  AppendLine(out, "Content-Type", h.ContentType, style);
  AppendLine(out, "Content-Transfer-Encoding", h.ContentTransferEncoding, style);
  if (style == HeaderLineStyle::Po && !h.PluralForms.empty()) {
    AppendLine(out, "Plural-Forms", h.PluralForms, style);
  }
  if (!h.XGenerator.empty()) AppendLine(out, "X-Generator", h.XGenerator, style);
  // UnknowFields is ordered by key, so the output is the same on every run.
  for (const auto& [key, value] : h.UnknowFields) AppendLine(out, key, value, style);
}

}  // namespace lexivor
