#include "velvane-qt/utf8_joiner.h"

#include "common/utf8.h"

namespace velvane {
namespace {

bool IsContinuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

// Where an incomplete but valid start of a sequence begins at the end of s, or s.size().
size_t IncompleteTail(std::string_view s) {
  const size_t n = s.size();
  // Only the last byte that is not a continuation byte can start a sequence reaching the end.
  size_t i = n;
  while (i > 0 && n - i < 3 && IsContinuation(static_cast<unsigned char>(s[i - 1]))) --i;
  if (i == 0) return n;
  const size_t lead = i - 1;
  unsigned char lo, hi;
  const size_t len = Utf8LeadLen(static_cast<unsigned char>(s[lead]), lo, hi);
  const size_t have = n - lead;
  if (len == 0 || have >= len) return n;
  if (have >= 2) {
    const auto second = static_cast<unsigned char>(s[lead + 1]);
    if (second < lo || second > hi) return n;
  }
  return lead;
}

}  // namespace

std::string utf8Joiner::Push(std::string_view bytes) {
  std::string_view data = bytes;
  std::string joined;
  if (!carry_.empty()) {
    joined = std::move(carry_);
    joined.append(bytes);
    carry_.clear();
    data = joined;
  }
  const size_t cut = IncompleteTail(data);
  std::string out = ToValidUtf8(data.substr(0, cut));
  carry_.assign(data.substr(cut));
  return out;
}

std::string utf8Joiner::Finish() {
  if (carry_.empty()) return {};
  carry_.clear();
  return std::string(kReplacementChar);
}

}  // namespace velvane
