// Catalogue lookups against glibc's gettext on the same MO files, side by side in one run.
//
//   warm: every msgid looked up once per pass, after the catalogue is loaded; ns per lookup.
//   cold: a catalogue bound for the first time and every msgid looked up once; the time from the
//         bind to the last lookup (glibc loads the file on the first lookup, we at the bind).
//         Measured twice: a fresh domain in this process, and a fresh process for each run.
//
// Files: the arguments, or else the three largest MO files over 500 kB under /usr/share/locale,
// or else a catalogue of 20000 entries generated here and compiled with msgfmt.
#include <libintl.h>
#include <locale.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "gettext/domain/domain_manager.h"
#include "gettext/lookup.h"
#include "gettext/mo/reader.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kLocale = "C.UTF-8";  // glibc looks catalogues up under this folder name

double nsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs fn in a fresh process and gives the number it reports, so every run starts cold.
double inChild(const std::function<double()>& fn) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    double v = fn();
    if (write(fds[1], &v, sizeof v) != sizeof v) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  double v = -1;
  if (read(fds[0], &v, sizeof v) != sizeof v) v = -1;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return v;
}

struct bench {
  std::string dir;  // catalogue folder: {dir}/C.UTF-8/LC_MESSAGES/{domain}.mo
  std::string domain;
  std::vector<std::string> ids;

  size_t glibcPass() const {
    size_t hits = 0;
    for (const std::string& id : ids) hits += dgettext(domain.c_str(), id.c_str()) != id.c_str();
    return hits;
  }
  size_t ourPass(lexivor::domainManager& m) const {
    size_t hits = 0;
    for (const std::string& id : ids) hits += m.PNGettext("", id, "", 0) != id;
    return hits;
  }
};

void compare(const fs::path& file, const fs::path& work, int index) {
  const std::string data = readFile(file);
  auto parsed = lexivor::mo::LoadData(data);
  if (!parsed) {
    std::printf("%s: %s\n", file.c_str(), parsed.error().text.c_str());
    return;
  }
  bench b;
  b.dir = (work / ("set" + std::to_string(index))).string();
  b.domain = "bench" + std::to_string(index);
  fs::create_directories(fs::path(b.dir) / kLocale / "LC_MESSAGES");
  fs::copy_file(file, fs::path(b.dir) / kLocale / "LC_MESSAGES" / (b.domain + ".mo"),
                fs::copy_options::overwrite_existing);
  for (auto& m : parsed->Messages) {
    if (m.MsgContext.empty()) b.ids.push_back(m.MsgId);
  }
  const double n = static_cast<double>(b.ids.size());

  // Warm lookups, glibc and ours interleaved run by run.
  bindtextdomain(b.domain.c_str(), b.dir.c_str());
  lexivor::domainManager ours(kLocale, lexivor::emptyTranslator());
  ours.Bind(b.domain, b.dir, "");
  ours.SetDomain(b.domain);
  const size_t glibcHits = b.glibcPass(), ourHits = b.ourPass(ours);
  const int passes = std::max(1, static_cast<int>(200000 / n));
  std::vector<double> glibcWarm, ourWarm;
  for (int run = 0; run < 9; ++run) {
    auto t0 = Clock::now();
    for (int p = 0; p < passes; ++p) b.glibcPass();
    glibcWarm.push_back(nsSince(t0) / (passes * n));
    t0 = Clock::now();
    for (int p = 0; p < passes; ++p) b.ourPass(ours);
    ourWarm.push_back(nsSince(t0) / (passes * n));
  }

  // Cold, in this process: a domain bound for the first time (glibc: under a new name and file
  // name, so it maps the catalogue anew; ours: a new manager, dropped after the run).
  std::vector<double> glibcFresh, ourFresh;
  const fs::path catalogue = fs::path(b.dir) / kLocale / "LC_MESSAGES" / (b.domain + ".mo");
  for (int run = 0; run < 15; ++run) {
    const std::string domain = b.domain + "_" + std::to_string(run);
    fs::create_hard_link(catalogue, fs::path(b.dir) / kLocale / "LC_MESSAGES" / (domain + ".mo"));
    auto t0 = Clock::now();
    bindtextdomain(domain.c_str(), b.dir.c_str());
    for (const std::string& id : b.ids) dgettext(domain.c_str(), id.c_str());
    glibcFresh.push_back(nsSince(t0));
    t0 = Clock::now();
    {
      lexivor::domainManager m(kLocale, lexivor::emptyTranslator());
      m.Bind(domain, b.dir, "");
      m.SetDomain(domain);
      b.ourPass(m);
      ourFresh.push_back(nsSince(t0));
    }
  }

  // Cold, in a fresh process each: bind and one lookup of every msgid.
  std::vector<double> glibcCold, ourCold;
  for (int run = 0; run < 15; ++run) {
    glibcCold.push_back(inChild([&] {
      auto t0 = Clock::now();
      bindtextdomain(b.domain.c_str(), b.dir.c_str());
      b.glibcPass();
      return nsSince(t0);
    }));
    ourCold.push_back(inChild([&] {
      auto t0 = Clock::now();
      lexivor::domainManager m(kLocale, lexivor::emptyTranslator());
      m.Bind(b.domain, b.dir, "");
      m.SetDomain(b.domain);
      b.ourPass(m);
      return nsSince(t0);
    }));
  }

  const double gw = median(glibcWarm), ow = median(ourWarm);
  const double gc = median(glibcCold), oc = median(ourCold);
  std::printf("%s\n  %zu bytes, %zu msgids, translated: glibc %zu, ours %zu\n", file.c_str(),
              data.size(), b.ids.size(), glibcHits, ourHits);
  std::printf("  warm lookup: glibc %7.1f ns  ours %7.1f ns  ratio %.2f (goal <= 0.50)\n", gw, ow,
              ow / gw);
  const double gf = median(glibcFresh), of = median(ourFresh);
  std::printf(
      "  bind+lookups, fresh domain: glibc %7.2f ms  ours %7.2f ms  ratio %.2f (goal <= 1.00)\n",
      gf / 1e6, of / 1e6, of / gf);
  std::printf(
      "  bind+lookups, fresh process: glibc %7.2f ms  ours %7.2f ms  ratio %.2f (goal <= 1.00)\n",
      gc / 1e6, oc / 1e6, oc / gc);
}

// A catalogue of 20000 entries, compiled by msgfmt, for machines without large MO files.
fs::path generated(const fs::path& work) {
  const fs::path po = work / "generated.po", mo = work / "generated.mo";
  std::ofstream out(po);
  out << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\nLanguage: de\\n\"\n";
  for (int i = 0; i < 20000; ++i) {
    out << "\nmsgid \"Message number " << i << " of the generated catalogue, %s\"\n"
        << "msgstr \"Meldung Nummer " << i << " des erzeugten Katalogs, %s\"\n";
  }
  out.close();
  const std::string cmd = "msgfmt -o '" + mo.string() + "' '" + po.string() + "'";
  if (std::system(cmd.c_str()) != 0) return {};
  return mo;
}

}  // namespace

int main(int argc, char** argv) {
  setlocale(LC_ALL, kLocale);
  unsetenv("LANGUAGE");
  lexivor::StartLibrary();

  const fs::path work = fs::temp_directory_path() / ("bench-lookup-" + std::to_string(getpid()));
  fs::create_directories(work);

  std::vector<fs::path> files(argv + 1, argv + argc);
  if (files.empty()) {
    std::vector<std::pair<std::uintmax_t, fs::path>> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator("/usr/share/locale", ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->path().extension() == ".mo" && it->is_regular_file(ec) &&
          it->file_size(ec) > 500 * 1024) {
        found.emplace_back(it->file_size(ec), it->path());
      }
    }
    std::sort(found.rbegin(), found.rend());
    for (size_t i = 0; i < found.size() && i < 3; ++i) files.push_back(found[i].second);
  }
  if (files.empty()) {
    std::printf("no MO file over 500 kB installed: using a generated catalogue\n");
    fs::path mo = generated(work);
    if (!mo.empty()) files.push_back(mo);
  }
  int index = 0;
  for (const fs::path& f : files) compare(f, work, index++);
  fs::remove_all(work);
  return 0;
}
