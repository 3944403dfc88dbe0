// Feeds arbitrary bytes to the MO translator, which keeps views into the bytes, and to the MO
// reader, which copies them into records: both must accept or refuse alike, and every key must find
// in the translator what its last record holds. Both charge their work to one budget, by one rule
// for what the parser does (its passes, copies and header lines) and each by its own for what it
// keeps. The one difference allowed: entries that share strings can make the records pass it where
// the translator, viewing what the records copy, reads on; then there are no records to compare
// with. The translator spends more than the records only on its table (slots, probe steps, and
// comparing a key with a stored one of the same hash) and on hashing a key it had to copy; so near
// the bound it could refuse a file whose records fit. No input of libFuzzer's usual 4 kB takes it
// there: at most 508 entries, each costing it about 100 kB at most, come to some 52 MB, and even
// 508 keys in one cluster probe only about 1 MB, under the 64 MiB it may spend. So wherever the
// records load, the translator has to load too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gettext/domain/translator.h"
#include "gettext/mo/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto file = lexivor::mo::LoadData(bytes);
  // The translator gets its own copy: a view kept into the parser's buffers instead would read
  // freed memory below.
  const auto tr = lexivor::newMoTranslator("fuzz.mo", std::string(bytes));
  if (!file && file.error().text == "gettext: " + std::string(lexivor::kBudgetExceeded)) {
    return 0;
  }
  if (file.has_value() != tr.has_value()) std::abort();
  if (!file) {
    if (file.error().text != tr.error().text) std::abort();
    return 0;
  }
  std::map<std::string, const lexivor::mo::Message*> last;
  for (const auto& m : file->Messages) last[lexivor::makeMapKey(m.MsgContext, m.MsgId)] = &m;
  if ((*tr)->MessageMap.size() != last.size()) std::abort();
  for (const auto& [key, m] : last) {
    std::vector<std::string> want;
    if (!m->MsgIdPlural.empty()) {
      want = m->MsgStrPlural;
    } else if (!m->MsgStr.empty()) {
      want.push_back(m->MsgStr);
    }
    const auto got = (*tr)->findMsgStrPlural(m->MsgContext, m->MsgId);
    if (std::vector<std::string>(got.begin(), got.end()) != want) std::abort();
  }
  return 0;
}
