// Feeds arbitrary bytes to the PO reader and checks what a successful read promises.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gettext/po/entry_reader.h"
#include "gettext/po/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = lexivor::po::LoadData(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!file) {
    const std::string& text = file.error().text;
    // A refused read must fail with a known error: either text starting with "gettext: line "
    // (rfind at position 0 tests for a prefix) or exactly the budget error; any other text traps.
    if (text.rfind("gettext: line ", 0) != 0 &&
        text != "gettext: " + std::string(lexivor::kBudgetExceeded)) {
      __builtin_trap();
    }
    return 0;
  }
  for (const auto& m : file->Messages) {
    if (m.MsgId.empty() || m.StartLine < 1) __builtin_trap();
    // Reference files and lines are parallel lists, so each file must pair with one line.
    if (m.ReferenceFile.size() != m.ReferenceLine.size()) __builtin_trap();
    // Indices run 0 to kMaxPluralIndex, so at most that many plus one forms.
    if (m.MsgStrPlural.size() > lexivor::po::kMaxPluralIndex + 1) __builtin_trap();
  }
  return 0;
}
