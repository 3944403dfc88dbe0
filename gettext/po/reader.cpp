#include "gettext/po/reader.h"

#include <utility>
#include <vector>

#include "common/read_file.h"
#include "gettext/budget_vector.h"
#include "gettext/po/entry_reader.h"
#include "gettext/po/line_reader.h"

namespace lexivor::po {

namespace {

class recordBuilder final : public EntryVisitor {
 public:
  explicit recordBuilder(std::vector<Message>& out) : out_(out) {}

  // The entry's texts and lists were charged as the reader made them; they move into the record.
  bool Entry(Message& entry, Budget& budget) override {
    if (!ReserveOneMore(out_, budget)) return false;
    out_.push_back(std::move(entry));
    return true;
  }

 private:
  std::vector<Message>& out_;
};

}  // namespace

velvane::Result<Header> ParseData(std::string_view data, EntryVisitor& visitor, Budget& budget) {
  if (!budget.Take(lineReader::copyCost(data))) return BudgetExceeded();
  lineReader r(data);
  Header header;
  Message msg;
  for (;;) {
    Status st = readPoEntry(msg, r, budget);
    switch (st.kind) {
      case Status::Ok:
        // An entry with an empty msgid is a header entry (taken only when its msgstr is not
        // empty, so that a block of comments alone changes nothing).
        if (!msg.MsgId.empty()) {
          if (!visitor.Entry(msg, budget)) return BudgetExceeded();
        } else if (!header.parseHeader(msg, &budget)) {
          return BudgetExceeded();
        }
        break;
      case Status::EndOfText:
        return header;
      case Status::InvalidLine:
        return velvane::Fail("gettext: line " + std::to_string(st.line) + ", invalid line");
      case Status::OverBudget:
        return BudgetExceeded();
    }
  }
}

velvane::Result<File> Load(const std::string& path) {
  auto data = velvane::ReadWholeFile(path);
  if (!data) return velvane::Fail(data.error().text);
  return LoadData(*data);
}

velvane::Result<File> LoadData(std::string_view data) {
  Budget budget(data.size());
  return LoadData(data, budget);
}

velvane::Result<File> LoadData(std::string_view data, Budget& budget) {
  File file;
  recordBuilder builder(file.Messages);
  velvane::Result<Header> header = ParseData(data, builder, budget);
  if (!header) return velvane::unexpected(header.error());
  file.MimeHeader = std::move(*header);
  return file;
}

}  // namespace lexivor::po
