// Floods the runner's board with a child that cats a file, and reports how long the board took to
// show every byte, the largest gap between ticks of a 10 ms probe timer on the interface thread,
// and how much the process's peak memory grew.
//
//   runner_board_bench MODE FILE [LIMIT]
//     MODE textedit | plaintext : the board feed on a bare QTextEdit or read-only QPlainTextEdit
//     MODE app                  : the whole runner window (HOME is pointed at a controller made
//                                 for FILE under a temporary directory)
// Prints one line: "MODE seconds=S max_gap_ms=G peak_growth_bytes=M shown_bytes=B". Shown bytes
// count what the board holds besides its paragraph ends, against the file's bytes besides its
// line feeds, so the breaks the board adds to long lines are not taken for output (FILE is
// ASCII text). After LIMIT seconds (default 300) it gives up, prints what was shown by then and
// fails.
//
//   runner_board_bench endless SECONDS EXEC
//     Runs the whole runner window with EXEC (a program that writes without end) as the
//     controller's program for SECONDS, then picks Stop from the tray menu. Prints one line:
//     "endless ceiling_s=C peak_rss_bytes=R written_after_ceiling_bytes=W max_gap_ms=G
//     max_gap_after_ceiling_ms=A stop_ms=S": when the board reached its ceiling (-1: never), the
//     process's peak resident memory, how many bytes the program wrote from then on (so that it
//     was not blocked), the largest gap between ticks of a 10 ms probe timer, in all and from the
//     ceiling to Stop, and how long Stop took to show the end of the run.
#include <unistd.h>

#include <sys/stat.h>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "velvane-qt/app.h"
#include "velvane-qt/board_feed.h"
#include "velvane-qt/command.h"
#include "velvane-qt/run_control.h"

namespace {

// VmHWM or VmRSS of this process, in bytes.
long long StatusBytes(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + std::string(key).size()) * 1024;
  }
  return -1;
}

// The bytes that the process pid has written so far (wchar of /proc/PID/io), or -1.
long long WrittenBytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long long value = 0;
  while (in >> key >> value) {
    if (key == "wchar:") return value;
  }
  return -1;
}

// The first child of this process, or -1. The run task's thread starts the child, so each
// thread's list of children is read.
pid_t ChildPid() {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream in(task.path() / "children");
    pid_t pid = -1;
    if (in >> pid) return pid;
  }
  return -1;
}

// A controller under a new temporary home, whose program is exec with args.
bool MakeController(const std::string& exec, const std::string& args) {
  char home[] = "/tmp/velvane-bench-XXXXXX";
  if (!mkdtemp(home)) return false;
  const std::string dir = std::string(home) + "/config/bench";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/app.json") << "{\"Exec\":\"" << exec << "\",\"Args\":\"" << args << "\"}";
  setenv("HOME", home, 1);
  return true;
}

int RunEndless(int argc, char** argv, long long seconds, const std::string& exec) {
  QApplication app(argc, argv);
  if (!MakeController(exec, "")) return 2;
  velvane::myApp runner;
  runner.Show("bench");

  QElapsedTimer clock;
  QElapsedTimer tick;
  long long maxGap = 0;
  long long maxGapAfter = 0;
  long long ceilingMs = -1;
  long long writtenAtCeiling = -1;
  long long writtenAfter = -1;
  long long stopMs = -1;
  pid_t child = -1;
  QElapsedTimer stopClock;
  QTimer probe;
  probe.setInterval(10);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const long long gap = tick.restart();
    maxGap = std::max(maxGap, gap);
    if (ceilingMs >= 0 && !stopClock.isValid()) maxGapAfter = std::max(maxGapAfter, gap);
    if (child < 0) child = ChildPid();
    if (ceilingMs < 0 && runner.feed->Full()) {
      ceilingMs = clock.elapsed();
      writtenAtCeiling = WrittenBytes(child);
    }
    if (stopClock.isValid()) {
      // The menu item turns back to Run when the end of the run has been shown.
      if (runner.itemStatus->text() == QStringLiteral("Run")) {
        stopMs = stopClock.elapsed();
        probe.stop();
        QApplication::quit();
      }
      return;
    }
    if (clock.elapsed() >= seconds * 1000) {
      if (writtenAtCeiling >= 0) writtenAfter = WrittenBytes(child) - writtenAtCeiling;
      stopClock.start();
      runner.itemStatus->trigger();
    }
  });
  clock.start();
  tick.start();
  probe.start();
  QApplication::exec();
  std::printf(
      "endless ceiling_s=%.3f peak_rss_bytes=%lld written_after_ceiling_bytes=%lld "
      "max_gap_ms=%lld max_gap_after_ceiling_ms=%lld stop_ms=%lld\n",
      static_cast<double>(ceilingMs) / 1000, StatusBytes("VmHWM:"), writtenAfter, maxGap,
      maxGapAfter, stopMs);
  std::fflush(stdout);
  std::_Exit(stopMs >= 0 ? 0 : 1);
}

class noStatus : public velvane::StatusSink {
 public:
  void signalRun() override {}
  void signalStop() override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "endless")
    return RunEndless(argc, argv, std::atoll(argv[2]), argv[3]);
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr,
                 "usage: %s textedit|plaintext|app FILE [LIMIT]\n"
                 "       %s endless SECONDS EXEC\n",
                 argv[0], argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  const std::string file = argv[2];
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) {
    std::perror(file.c_str());
    return 2;
  }
  // Line feeds end paragraphs on the board; the rest of the file is what must show.
  long long bytes = st.st_size;
  {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> buf(1 << 16);
    while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0)
      bytes -= std::count(buf.begin(), buf.begin() + in.gcount(), '\n');
  }
  const long long limitMs = (argc == 4 ? std::atoll(argv[3]) : 300) * 1000;

  QApplication app(argc, argv);
  QDialog window;
  window.setFixedSize(400, 300);
  noStatus status;
  std::unique_ptr<QAbstractScrollArea> board;
  QTextDocument* doc = nullptr;
  std::unique_ptr<velvane::boardFeed> feed;
  std::unique_ptr<velvane::runControl> runs;
  std::unique_ptr<velvane::myApp> runner;
  const velvane::myCommand cmd = velvane::MakeCommand(
      velvane::myCfg{.Exec = "cat", .Args = file, .Envs = "", .Wd = ""}, {"PATH=/usr/bin:/bin"});

  if (mode == "app") {
    if (!MakeController("cat", file)) return 2;
  } else {
    auto* layout = new QVBoxLayout(&window);
    if (mode == "textedit") {
      auto* edit = new QTextEdit;
      edit->setTextColor(Qt::black);
      edit->setTextBackgroundColor(Qt::white);
      edit->setReadOnly(true);
      edit->setUndoRedoEnabled(false);
      doc = edit->document();
      feed = std::make_unique<velvane::boardFeed>(edit, doc, edit->currentCharFormat());
      board.reset(edit);
    } else if (mode == "plaintext") {
      auto* edit = new QPlainTextEdit;
      QTextCharFormat format;
      format.setForeground(Qt::black);
      format.setBackground(Qt::white);
      edit->setCurrentCharFormat(format);
      edit->setReadOnly(true);
      edit->setUndoRedoEnabled(false);
      doc = edit->document();
      feed = std::make_unique<velvane::boardFeed>(edit, doc, format);
      board.reset(edit);
    } else {
      std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
      return 2;
    }
    layout->addWidget(board.get(), 1);
    window.show();
    QApplication::processEvents();
  }

  QElapsedTimer clock;
  QElapsedTimer tick;
  long long maxGap = 0;
  long long baseline = 0;
  long long shown = 0;
  QTimer probe;
  probe.setInterval(10);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    maxGap = std::max(maxGap, tick.restart());
    if (!doc) return;
    shown = doc->characterCount() - doc->blockCount();
    if (shown >= bytes || clock.elapsed() > limitMs) {
      probe.stop();
      QApplication::quit();
    }
  });

  baseline = StatusBytes("VmRSS:");
  clock.start();
  if (mode == "app") {
    // Pointed at the controller above; the first show starts the run.
    runner = std::make_unique<velvane::myApp>();
    runner->Show("bench");
    doc = runner->board->document();
  } else {
    runs = std::make_unique<velvane::runControl>(cmd, *feed, status);
    runs->StartWaiter();
    runs->changeStatus();
  }
  tick.start();
  probe.start();
  QApplication::exec();
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const long long peak = StatusBytes("VmHWM:");
  std::printf("%s seconds=%.3f max_gap_ms=%lld peak_growth_bytes=%lld shown_bytes=%lld\n",
              mode.c_str(), seconds, maxGap, peak - baseline, shown);
  std::fflush(stdout);
  // The runs are done; skip tearing down a large document.
  std::_Exit(shown >= bytes ? 0 : 1);
}
