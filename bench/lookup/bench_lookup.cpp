// Catalogue lookups against glibc's gettext on the same MO files, side by side in one run.
//
//   warm: every msgid looked up once per pass, after the catalogue is loaded; ns per lookup.
//   cold: a catalogue bound for the first time and every msgid looked up once; the time from the
//         bind to the last lookup (glibc loads the file on the first lookup, we at the bind).
//         Each run in a fresh process, as it starts and with its heap grown beforehand.
//
// Files: the arguments, or else the three largest MO files over 500 kB under /usr/share/locale,
// or else (and with the one argument --generate) a catalogue of 20000 entries generated here and
// compiled with msgfmt.
#include <libintl.h>
#include <locale.h>
#include <malloc.h>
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

// Grows the heap by 64 MB of small blocks and frees them, keeping the memory: later allocations
// of either library reuse pages that are already mapped.
void growHeap() {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  std::vector<void*> blocks;
  for (int i = 0; i < (64 << 20) / 256; ++i) {
    blocks.push_back(std::malloc(256));
    static_cast<char*>(blocks.back())[0] = 1;
  }
  for (void* p : blocks) std::free(p);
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
  // Nothing is bound in this process before the cold runs, so each of their processes starts
  // with neither library holding the catalogue.

  // Cold: in a fresh process each run, the domain bound for the first time and every msgid looked
  // up once; then the same in a process whose heap was grown and freed beforehand. The second
  // form leaves out what first touches of new memory cost, which on a virtual machine can be most
  // of the run and says more about the machine than about either library.
  std::vector<double> glibcCold, ourCold, glibcWarmHeap, ourWarmHeap;
  auto glibcRun = [&] {
    auto t0 = Clock::now();
    bindtextdomain(b.domain.c_str(), b.dir.c_str());
    b.glibcPass();
    return nsSince(t0);
  };
  auto ourRun = [&] {
    auto t0 = Clock::now();
    lexivor::domainManager m(kLocale, lexivor::emptyTranslator());
    m.Bind(b.domain, b.dir, "");
    m.SetDomain(b.domain);
    b.ourPass(m);
    return nsSince(t0);
  };
  for (int run = 0; run < 15; ++run) {
    glibcCold.push_back(inChild(glibcRun));
    ourCold.push_back(inChild(ourRun));
    glibcWarmHeap.push_back(inChild([&] {
      growHeap();
      return glibcRun();
    }));
    ourWarmHeap.push_back(inChild([&] {
      growHeap();
      return ourRun();
    }));
  }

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

  const double gw = median(glibcWarm), ow = median(ourWarm);
  const double gc = median(glibcCold), oc = median(ourCold);
  std::printf("%s\n  %zu bytes, %zu msgids, translated: glibc %zu, ours %zu\n", file.c_str(),
              data.size(), b.ids.size(), glibcHits, ourHits);
  std::printf("  warm lookup: glibc %7.1f ns  ours %7.1f ns  ratio %.2f (goal <= 0.50)\n", gw, ow,
              ow / gw);
  const double gh = median(glibcWarmHeap), oh = median(ourWarmHeap);
  std::printf("  cold bind+lookups, fresh process: glibc %7.2f ms  ours %7.2f ms  ratio %.2f\n",
              gc / 1e6, oc / 1e6, oc / gc);
  std::printf("  cold bind+lookups, warm heap:     glibc %7.2f ms  ours %7.2f ms  ratio %.2f\n",
              gh / 1e6, oh / 1e6, oh / gh);
  std::printf("  goals: warm ratio <= 0.50, cold ratio <= 1.00\n");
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
  const bool generate = files.size() == 1 && files[0] == "--generate";
  if (generate) files.clear();
  if (files.empty() && !generate) {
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
    if (!generate) std::printf("no MO file over 500 kB installed: using a generated catalogue\n");
    fs::path mo = generated(work);
    if (!mo.empty()) files.push_back(mo);
  }
  int index = 0;
  // Each file in a process of its own: glibc keeps every catalogue and lookup it has seen.
  for (const fs::path& f : files) {
    std::fflush(stdout);
    inChild([&] {
      compare(f, work, index);
      std::fflush(stdout);
      return 0.0;
    });
    ++index;
  }
  fs::remove_all(work);
  return 0;
}
