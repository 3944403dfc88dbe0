// Feeds arbitrary bytes to the controller file reader. Every accepted record must hold valid
// UTF-8 and come back unchanged through the writer; any bytes written as a text must read back
// with their invalid bytes replaced.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/controller_config.h"
#include "common/utf8.h"

using velvane::DecodeCfg;
using velvane::EncodeCfg;
using velvane::myCfg;
using velvane::ToValidUtf8;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view doc(reinterpret_cast<const char*>(data), size);

  auto cfg = DecodeCfg(doc);
  if (cfg) {
    for (const std::string* text : {&cfg->Exec, &cfg->Args, &cfg->Envs, &cfg->Wd}) {
      if (ToValidUtf8(*text) != *text) abort();
    }
    auto back = DecodeCfg(EncodeCfg(*cfg));
    if (!back || !(*back == *cfg)) abort();
  } else if (cfg.error().text.empty()) {
    abort();
  }

  const myCfg raw{std::string(doc), "", "", std::string(doc.substr(size / 2))};
  auto again = DecodeCfg(EncodeCfg(raw));
  if (!again || again->Exec != ToValidUtf8(raw.Exec) || again->Wd != ToValidUtf8(raw.Wd) ||
      !again->Args.empty() || !again->Envs.empty()) {
    abort();
  }
  return 0;
}
