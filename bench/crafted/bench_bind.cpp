// Binds one catalogue source through a domain manager and asks it one message, in a process of
// its own, and prints what that cost:
//
//   bench_bind DOMAIN LOCALE PATH [MSGID]
//   ms=12.3 peak_mib=14.2 translated=yes
//
// ms is the wall time of the bind and the lookup together; peak_mib the process's peak resident
// memory (start-up included); translated tells whether MSGID came back translated, which shows
// whether the locale's catalogue was loaded or refused.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "gettext/domain/domain_manager.h"
#include "gettext/domain/translator.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: %s DOMAIN LOCALE PATH [MSGID]\n", argv[0]);
    return 2;
  }
  const std::string domain = argv[1];
  const std::string msgid = argc == 5 ? argv[4] : "hello";

  const auto t0 = std::chrono::steady_clock::now();
  lexivor::domainManager manager(argv[2], lexivor::makeEmptyTranslator());
  manager.Bind(domain, argv[3], "");
  manager.SetDomain(domain);
  const std::string answer = manager.PNGettext("", msgid, "", 0);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("ms=%.1f peak_mib=%.1f translated=%s\n", ms,
              static_cast<double>(usage.ru_maxrss) / 1024.0, answer != msgid ? "yes" : "no");
  return 0;
}
