#pragma once
// The controller's configuration record and its file app.json: the exact bytes the configuration
// tool writes, and the strict reader the runner uses.
#include <string>
#include <string_view>

#include "common/error.h"

namespace velvane {

// What to run and how. Each text is UTF-8 bytes, stored and used as typed: nothing is trimmed.
struct myCfg {
  std::string Exec;  // program path, or a bare name looked up on PATH
  std::string Args;  // arguments separated by single spaces
  std::string Envs;  // name=value entries separated by ";"
  std::string Wd;    // working directory; empty keeps the current one
  bool operator==(const myCfg&) const = default;
};

// The file's exact bytes: {"Exec":E,"Args":A,"Envs":N,"Wd":W}, compact, no line end, each text
// escaped as JSON with <, >, &, U+2028 and U+2029 also escaped and invalid UTF-8 written as
// \ufffd.
std::string EncodeCfg(const myCfg& cfg);

// Writes app.json at path: opened read-write, created with mode 0666 (before the umask) or
// truncated, the encoded bytes in one write, then closed. A failed open gives
// "open PATH: <platform text>", and a path that names no regular file (a FIFO, a device)
// "open PATH: not a regular file", without waiting for a reader. A failed write (a short one is
// completed first) or close gives "write PATH: ..." or "close PATH: ...", so a full disk never
// passes for a written file.
Result<void> WriteCfgFile(const std::string& path, const myCfg& cfg);

// Decodes a whole document. Refuses anything but exactly one JSON object (with only JSON
// whitespace around it), a member for a known field whose value is neither a string nor null,
// and the null document. Member names match the fields without regard to ASCII case.
Result<myCfg> DecodeCfg(std::string_view doc);

// Reads the file at path whole (ReadWholeFile: a regular file of at most kMaxWholeFile bytes)
// and decodes it with DecodeCfg. An unreadable file gives the reader's error ("open PATH: ..." or
// "read PATH: ...").
Result<myCfg> GetCfgFromJSON(const std::string& path);

}  // namespace velvane
