#include "gettext/mo/reader.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "common/read_file.h"

namespace lexivor::mo {
namespace {

using velvane::Fail;
using velvane::Result;

constexpr std::uint32_t kMagicLittle = 0x950412de;
constexpr std::uint32_t kMagicBig = 0xde120495;
constexpr std::size_t kFixedSize = 28;

velvane::unexpected<velvane::Error> FormatError(std::string_view cause) {
  return Fail("gettext: " + std::string(cause));
}

class Bytes {
 public:
  Bytes(std::string_view data, bool big) : data_(data), big_(big) {}

  std::uint32_t U32(std::size_t pos) const {
    const auto* p = reinterpret_cast<const unsigned char*>(data_.data() + pos);
    if (big_)
      return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
             p[3];
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
  }
  std::uint16_t U16(std::size_t pos) const {
    const auto* p = reinterpret_cast<const unsigned char*>(data_.data() + pos);
    return static_cast<std::uint16_t>(big_ ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]));
  }

 private:
  std::string_view data_;
  bool big_;
};

// A table of n entries of two 4-byte values at `offset` is read value by value; gives the cause of
// the first read that cannot be made whole, or none when the table fits in the data.
std::optional<std::string_view> TableError(std::size_t size, std::uint64_t offset,
                                           std::uint64_t n) {
  if (n == 0) return std::nullopt;
  if (offset >= size) return "EOF";
  const std::uint64_t avail = size - offset;
  if (avail >= n * 8) return std::nullopt;
  // The failing read is the one after the avail / 4 whole values; what is left for it decides.
  return avail % 4 == 0 ? "EOF" : "unexpected EOF";
}

// Reads `len` bytes at `pos`. Bytes past the end of the data read as zero bytes, built in
// `scratch` (and `padded` is set), a copy charged to the budget; otherwise the result points into
// the data. Gives the cause on failure.
struct StringReader {
  std::string_view data;

  std::optional<std::string_view> Read(std::uint64_t pos, std::int64_t len, Budget& budget,
                                       std::string& scratch, std::string_view& out,
                                       bool& padded) const {
    if (pos >= data.size()) return "EOF";
    if (len < 0 || static_cast<std::uint64_t>(len) > data.size()) return "invalid string length";
    const auto n = static_cast<std::uint64_t>(len);
    const std::size_t have = data.size() - pos;
    if (n <= have) {
      out = data.substr(pos, n);
    } else {
      if (!budget.Take(n)) return kBudgetExceeded;
      scratch.assign(data.substr(pos));
      scratch.resize(n, '\0');
      out = scratch;
      padded = true;
    }
    return std::nullopt;
  }
};

// Splits msgid string id and translation string str into the parts of one entry. Each of the two
// scans of the msgid string (for the end of the context, then for the plural part) is charged
// before it reads; false when the budget cannot cover one.
bool SplitEntry(std::string_view id, std::string_view str, Budget& budget, MessageView& m) {
  m.MsgStr = str;
  std::size_t keyStart = 0;
  if (!budget.Take(id.size())) return false;
  if (const auto eot = id.find('\x04'); eot != std::string_view::npos) {
    m.MsgContext = id.substr(0, eot);
    keyStart = eot + 1;
  }
  const std::string_view rest = id.substr(keyStart);
  if (!budget.Take(rest.size())) return false;
  const auto nul = rest.find('\0');
  m.MsgId = rest.substr(0, nul);
  if (nul != std::string_view::npos) {
    m.Plural = true;
    m.MsgIdPlural = rest.substr(nul + 1);
  }
  // With an empty context the key is the msgid alone, even when a 0x04 came before it.
  m.Key = m.MsgContext.empty() ? m.MsgId : id.substr(0, keyStart + m.MsgId.size());
  return true;
}

// Builds the owning records of LoadData.
class RecordBuilder final : public EntryVisitor {
 public:
  explicit RecordBuilder(std::vector<Message>& out) : out_(out) {}

  bool Start(std::uint32_t count, Budget& budget) override {
    if (!budget.Take(std::uint64_t{count} * sizeof(Message))) return false;
    out_.reserve(count);
    return true;
  }

  bool Entry(const MessageView& e, Budget& budget) override {
    if (e.Plural && !SplitForms(e.MsgStr, budget, forms_)) return false;
    // Every text is copied, and a plural entry holds one string per form.
    const std::size_t forms = e.Plural ? forms_.size() : 0;
    const std::uint64_t size =
        e.Key.size() + e.MsgIdPlural.size() + e.MsgStr.size() + forms * sizeof(std::string);
    if (!budget.Take(size)) return false;
    Message& msg = out_.emplace_back();
    msg.MsgContext = e.MsgContext;
    msg.MsgId = e.MsgId;
    msg.MsgIdPlural = e.MsgIdPlural;
    if (!e.Plural) {
      msg.MsgStr = e.MsgStr;
      return true;
    }
    msg.MsgStrPlural.assign(forms_.begin(), forms_.end());
    return true;
  }

 private:
  std::vector<Message>& out_;
  std::vector<std::string_view> forms_;
};

}  // namespace

bool SplitForms(std::string_view str, Budget& budget, std::vector<std::string_view>& forms) {
  forms.clear();
  if (!budget.Take(str.size())) return false;
  for (;;) {
    if (!budget.Take(sizeof(std::string_view))) return false;
    const auto z = str.find('\0');
    forms.push_back(str.substr(0, z));
    if (z == std::string_view::npos) return true;
    str.remove_prefix(z + 1);
  }
}

Result<File> ParseData(std::string_view data, EntryVisitor& visitor) {
  Budget budget(data.size());
  return ParseData(data, visitor, budget);
}

Result<File> ParseData(std::string_view data, EntryVisitor& visitor, Budget& budget) {
  const std::size_t size = data.size();
  if (size == 0) return FormatError("EOF");
  if (size < 4) return FormatError("unexpected EOF");

  File f;
  f.MagicNumber = Bytes(data, false).U32(0);
  bool big;
  if (f.MagicNumber == kMagicLittle) {
    big = false;
  } else if (f.MagicNumber == kMagicBig) {
    big = true;
  } else {
    return FormatError("invalid magic number");
  }
  if (size == 4) return FormatError("EOF");
  if (size < kFixedSize) return FormatError("unexpected EOF");

  const Bytes in(data, big);
  f.MajorVersion = in.U16(4);
  f.MinorVersion = in.U16(6);
  f.MsgIdCount = in.U32(8);
  f.MsgIdOffset = in.U32(12);
  f.MsgStrOffset = in.U32(16);
  f.HashSize = in.U32(20);
  f.HashOffset = in.U32(24);
  if (f.MajorVersion > 1 || f.MinorVersion > 1) return FormatError("invalid version number");

  const std::uint64_t n = f.MsgIdCount;
  if (auto err = TableError(size, f.MsgIdOffset, n)) return FormatError(*err);
  if (auto err = TableError(size, f.MsgStrOffset, n)) return FormatError(*err);

  // Both tables lie inside the data, so n is bounded by the data's size from here on.
  if (!visitor.Start(f.MsgIdCount, budget)) return BudgetExceeded();
  const StringReader strings{data};
  std::string idScratch;
  std::string strScratch;
  for (std::uint64_t i = 0; i < n; ++i) {
    const std::size_t idEntry = f.MsgIdOffset + 8 * i;
    const std::size_t strEntry = f.MsgStrOffset + 8 * i;
    const std::uint32_t idLen = in.U32(idEntry);
    const std::uint32_t idPos = in.U32(idEntry + 4);
    const auto strLen = static_cast<std::int32_t>(in.U32(strEntry));
    const auto strPos = static_cast<std::int32_t>(in.U32(strEntry + 4));

    std::string_view id;
    bool transient = false;
    if (auto err = strings.Read(idPos, idLen, budget, idScratch, id, transient)) {
      return FormatError(*err);
    }
    if (strPos < 0) return FormatError("negative translation offset");
    std::string_view str;
    if (auto err = strings.Read(static_cast<std::uint64_t>(strPos), strLen, budget, strScratch, str,
                                transient)) {
      return FormatError(*err);
    }

    if (idLen == 0) {
      // Entries may share one header text; each is parsed, and charged line by line.
      if (!str.empty() && !ParseHeaderText(f.MimeHeader, str, &budget)) {
        return BudgetExceeded();
      }
      continue;
    }
    MessageView entry;
    if (!SplitEntry(id, str, budget, entry)) return BudgetExceeded();
    entry.Transient = transient;
    if (!visitor.Entry(entry, budget)) return BudgetExceeded();
  }
  return f;
}

Result<File> LoadData(std::string_view data) {
  Budget budget(data.size());
  return LoadData(data, budget);
}

Result<File> LoadData(std::string_view data, Budget& budget) {
  std::vector<Message> messages;
  RecordBuilder builder(messages);
  Result<File> f = ParseData(data, builder, budget);
  if (f) f->Messages = std::move(messages);
  return f;
}

Result<File> Load(const std::string& path) {
  auto data = velvane::ReadWholeFile(path);
  if (!data) return velvane::unexpected<velvane::Error>(std::move(data.error()));
  return LoadData(*data);
}

}  // namespace lexivor::mo
