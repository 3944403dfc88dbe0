#include "gettext/po/patterns.h"

#include <re2/re2.h>

#include <array>
#include <memory>

namespace lexivor::po {

namespace {

using Compiled = std::array<std::unique_ptr<const RE2>, 11>;

Compiled compile() {
  static constexpr const char* kPatterns[] = {
      R"(^#)",
      R"(^\s*$)",
      R"(^#\|\s+msgctxt)",
      R"(^#\|\s+msgid)",
      R"(^#\|\s+".*"\s*$)",
      R"(^msgctxt\s+".*"\s*$)",
      R"(^msgid\s+".*"\s*$)",
      R"(^msgid_plural\s+".*"\s*$)",
      R"(^msgstr\s*".*"\s*$)",
      R"(^msgstr\s*(\[\d+\])\s*".*"\s*$)",
      R"(^\s*".*"\s*$)",
  };
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  Compiled out;
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = std::make_unique<const RE2>(kPatterns[i], options);
  return out;
}

const Compiled& patterns() {
  static const Compiled compiled = compile();
  return compiled;
}

// Compiled while the program starts, so that no read pays for it and a faulty pattern shows at
// once; the function-local static above keeps any read made before this safe too.
[[maybe_unused]] const bool compiledAtStart = (patterns(), true);

}  // namespace

bool Matches(Pattern p, std::string_view line) {
  return RE2::PartialMatch(re2::StringPiece(line.data(), line.size()),
                           *patterns()[static_cast<size_t>(p)]);
}

bool isInvalidLine(std::string_view line) {
  for (Pattern p :
       {Pattern::Comment, Pattern::Blank, Pattern::MsgContext, Pattern::MsgId, Pattern::MsgIdPlural,
        Pattern::MsgStr, Pattern::MsgStrPlural, Pattern::String}) {
    if (Matches(p, line)) return false;
  }
  return true;
}

}  // namespace lexivor::po
