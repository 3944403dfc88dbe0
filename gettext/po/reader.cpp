#include "gettext/po/reader.h"

#include "gettext/po/entry_reader.h"
#include "gettext/po/line_reader.h"
#include "common/read_file.h"

namespace lexivor::po {

velvane::Result<File> Load(const std::string& path) {
  auto data = velvane::ReadWholeFile(path);
  if (!data) return velvane::Fail(data.error().text);
  return LoadData(*data);
}

velvane::Result<File> LoadData(std::string_view data) {
  Budget budget(data.size());
  return LoadData(data, budget);
}

velvane::Result<File> LoadData(std::string_view data, Budget& /*budget*/) {
  lineReader r(data);
  File file;
  for (;;) {
    Message msg;
    Status st = readPoEntry(msg, r);
    switch (st.kind) {
      case Status::Ok:
        // An entry with an empty msgid is a header entry (taken only when its msgstr is not
        // empty, so that a block of comments alone changes nothing).
        if (!msg.MsgId.empty()) {
          file.Messages.push_back(std::move(msg));
        } else {
          file.MimeHeader.parseHeader(msg);
        }
        break;
      case Status::EndOfText:
        return file;
      case Status::InvalidLine:
        return velvane::Fail("gettext: line " + std::to_string(st.line) + ", invalid line");
    }
  }
}

}  // namespace lexivor::po
