// Feeds arbitrary bytes to the MO reader. Besides the sanitizers' checks, a load that succeeds
// must respect the documented shape of its entries and stay within its memory bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gettext/mo/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto file = lexivor::mo::LoadData(bytes);
  if (!file) {
    if (file.error().text.rfind("gettext: ", 0) != 0) std::abort();
    return 0;
  }
  std::size_t total = 0;
  for (const auto& m : file->Messages) {
    const bool plural = !m.MsgStrPlural.empty();
    if (plural && !m.MsgStr.empty()) std::abort();
    total += m.MsgContext.size() + m.MsgId.size() + m.MsgIdPlural.size() + m.MsgStr.size();
    for (const auto& s : m.MsgStrPlural) total += s.size();
  }
  lexivor::Budget budget(size);
  if (file->Messages.size() > file->MsgIdCount || !budget.Take(total)) std::abort();
  return 0;
}
