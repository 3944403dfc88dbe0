// For any PO text that the reader accepts, the written form is a fixed point: Data of what was
// read, read back and written again, gives the same bytes.
//
// One thing the reader can produce has no written form: a reference whose file name is empty
// (a piece such as "\t:1" after a space on a "#:" line; the name is trimmed to nothing). It is
// written as " :1", which the reader skips, since a piece that begins with ":" names no file. Such
// inputs are left out; everything else must reach the fixed point in one pass.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "gettext/po/reader.h"
#include "gettext/po/text_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto first =
      lexivor::po::LoadData(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!first) return 0;
  const auto hasUnnamedReference = [](const lexivor::po::Comment& c) {
    for (const std::string& file : c.ReferenceFile) {
      if (file.empty()) return true;
    }
    return false;
  };
  if (hasUnnamedReference(first->MimeHeader)) return 0;
  for (const auto& m : first->Messages) {
    if (hasUnnamedReference(m)) return 0;
  }
  const std::string written = lexivor::po::Data(*first);
  const auto again = lexivor::po::LoadData(written);
  if (!again) {
    std::fprintf(stderr, "written text refused: %s\n", again.error().text.c_str());
    __builtin_trap();
  }
  if (lexivor::po::Data(*again) != written) {
    std::fprintf(stderr, "second write differs from the first:\n%s\n", written.c_str());
    __builtin_trap();
  }
  return 0;
}
