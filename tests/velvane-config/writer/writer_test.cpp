/*
 * Checks writeController and copyFile against the real filesystem. Each WriterTest case gets a
 * fresh temporary HOME with .local/share/applications, two source icons of known bytes, and umask
 * 0. run() calls writeController with texts_ and own_, capturing stderr and optionally limiting
 * file size. Tests then compare the result, the logged line, the tree under HOME, and file bytes
 * and modes. Table tests call TearDown() and SetUp() between rows.
 */
#include "velvane-config/controller_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/file_size_limit.h"

namespace velvane {
namespace {

namespace fs = std::filesystem;

// Gives the whole file as bytes, or nullopt when it cannot be opened, so EXPECT_TRUE(readFile(p))
// checks that p is readable.
std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// chmod sets the mode after writing, whatever mode the stream created the file with. A failing
// chmod ends only this helper, since ASSERT_EQ returns from a void function.
void writeFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// lstat reports a symlink itself. A missing path gives 0, which no expected mode equals. The mask
// keeps the permission, set-id and sticky bits without the file type.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// Everything under root, relative to it, sorted; directories end in "/".
std::vector<std::string> tree(const std::string& root) {
  std::vector<std::string> out;
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    std::string rel = e.path().lexically_relative(root).string();
    out.push_back(e.is_directory() ? rel + "/" : rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Standard error of the calls made during its lifetime. A pipe, not a file, holds it, so that a
// file size limit set for a test does not cut it; a run logs one line, far less than a pipe holds.
class StderrCapture {
 public:
  // Pending stderr output is flushed first so it stays out of the pipe. After dup2 the write end's
  // own descriptor is closed, leaving fd 2 as its only writer. O_CLOEXEC keeps both ends out of
  // child processes.
  StderrCapture() {
    fflush(stderr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) abort();
    read_ = fds[0];
    saved_ = dup(STDERR_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[1]);
  }
  // Call once, after the run. Nothing is read until now, so all the run's output must fit in the
  // pipe; reading goes on until end of file.
  std::string finish() {
    fflush(stderr);
    dup2(saved_, STDERR_FILENO);  // the pipe's last writer: reading now ends
    close(saved_);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(read_, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(read_);
    return out;
  }

 private:
  int read_;
  int saved_;
};

// One run in a fresh home with the umask at 0, so created modes show unchanged.
class WriterTest : public ::testing::Test {
 protected:
  // Creates /tmp/velvane-writer-XXXXXX with home/.local/share/applications, a 14-byte run icon and
  // a 9-byte stop icon. texts_ describe a controller ctl with program /bin/prog.
  void SetUp() override {
    oldMask_ = umask(0);
    if (const char* h = getenv("HOME")) oldHome_ = h;
    char tmpl[] = "/tmp/velvane-writer-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    tmp_ = tmpl;
    home_ = tmp_ + "/home";
    apps_ = home_ + "/.local/share/applications";
    fs::create_directories(apps_);
    fs::create_directories(tmp_ + "/src");
    setenv("HOME", home_.c_str(), 1);
    writeFile(tmp_ + "/src/run.png", "RUN-ICON-BYTES");
    writeFile(tmp_ + "/src/stop.png", "STOP-ICON");
    texts_ = {.name = "ctl",
              .exec = "/bin/prog",
              .args = "",
              .envs = "",
              .wd = "",
              .runIcon = tmp_ + "/src/run.png",
              .stopIcon = tmp_ + "/src/stop.png"};
    // This path need not exist. The launcher's Exec names velvane-qt in its directory, here
    // tmp_/bin/velvane-qt.
    own_ = tmp_ + "/bin/velvane-config";
  }
  // Puts the umask back, restores HOME or unsets it if it was unset at start, and removes the
  // whole temporary tree.
  void TearDown() override {
    umask(oldMask_);
    if (oldHome_) {
      setenv("HOME", oldHome_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
    fs::remove_all(tmp_);
  }

  // Public: the refusal table's rows prepare their case through these.
 public:
  // The size limit holds only during writeController. err_ then holds everything the run wrote to
  // stderr.
  Result<void> run() {
    StderrCapture cap;
    std::optional<testing::fileSizeLimit> limit;
    if (fileLimit_) limit.emplace(*fileLimit_);
    Result<void> r = writeController(texts_, own_);
    limit.reset();
    err_ = cap.finish();
    return r;
  }

  const std::vector<std::string> base_ = {".local/", ".local/share/", ".local/share/applications/"};
  mode_t oldMask_ = 0;
  std::optional<std::string> oldHome_;
  std::string tmp_, home_, apps_, err_;
  controllerTexts texts_;
  // A Result, so a row can put a failure here in place of the program's own path.
  Result<std::string> own_;
  // Writes past this size fail during run(), as on a full disk.
  std::optional<rlim_t> fileLimit_;
};

// Each row prepares one refusal. The written lists show the order of steps: a blank stop icon
// leaves run.png copied, and a blank program leaves both icons. An unset HOME is reported before a
// blank icon.
TEST_F(WriterTest, RefusalsStopAtTheirStep) {
  struct Row {
    const char* step;
    std::function<void(WriterTest&)> prepare;
    std::string text;  // "{home}" stands for the home directory
    std::vector<std::string> written;
  };
  // With fileLimit_ at 20, the 14- and 9-byte icons fit, but ctl's 48-byte app.json cannot be
  // written.
  const Row rows[] = {
      {"1 blank name", [](WriterTest& t) { t.texts_.name = "  / /  "; }, "get zero value.", {}},
      {"2 own path unreadable",
       [](WriterTest& t) { t.own_ = Fail("readlink /proc/self/exe: No such file or directory"); },
       "readlink /proc/self/exe: No such file or directory",
       {}},
      {"4 HOME unset, before a blank icon",
       [](WriterTest& t) {
         unsetenv("HOME");
         t.texts_.runIcon = "";
       },
       "$HOME is not defined",
       {}},
      {"4 HOME empty", [](WriterTest&) { setenv("HOME", "", 1); }, "$HOME is not defined", {}},
      {"5 blank run icon",
       [](WriterTest& t) { t.texts_.runIcon = " // "; },
       "get zero value.",
       {"config/", "config/ctl/"}},
      {"6 blank stop icon",
       [](WriterTest& t) { t.texts_.stopIcon = ""; },
       "get zero value.",
       {"config/", "config/ctl/", "config/ctl/run.png"}},
      {"7 blank program",
       [](WriterTest& t) { t.texts_.exec = " / "; },
       "get zero value.",
       {"config/", "config/ctl/", "config/ctl/run.png", "config/ctl/stop.png"}},
      {"10 app.json cannot be opened",
       [](WriterTest& t) { fs::create_directories(t.home_ + "/config/ctl/app.json"); },
       "open {home}/config/ctl/app.json: Is a directory",
       {"config/", "config/ctl/", "config/ctl/app.json/", "config/ctl/run.png",
        "config/ctl/stop.png"}},
      {"10 app.json is a FIFO",
       [](WriterTest& t) {
         fs::create_directories(t.home_ + "/config/ctl");
         ASSERT_EQ(mkfifo((t.home_ + "/config/ctl/app.json").c_str(), 0644), 0);
       },
       "open {home}/config/ctl/app.json: not a regular file",
       {"config/", "config/ctl/", "config/ctl/app.json", "config/ctl/run.png",
        "config/ctl/stop.png"}},
      {"11 app.json cannot be written: no launcher, and the dialog must stay open",
       [](WriterTest& t) { t.fileLimit_ = 20; },  // the icons fit, app.json does not
       "write {home}/config/ctl/app.json: File too large",
       {"config/", "config/ctl/", "config/ctl/app.json", "config/ctl/run.png",
        "config/ctl/stop.png"}},
  };
  // Without the mend a FIFO in app.json's place waits in open() for good: fail instead.
  alarm(20);
  // TearDown and SetUp give each row a fresh home, HOME and texts before its prepare step.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.step);
    TearDown();
    SetUp();
    row.prepare(*this);
    std::string text = row.text;
    if (size_t at = text.find("{home}"); at != std::string::npos) text.replace(at, 6, home_);

    Result<void> r = run();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, text);
    // One log line: "YYYY/MM/DD HH:MM:SS " and the text.
    EXPECT_TRUE(
        std::regex_match(err_.substr(0, 20), std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d )")))
        << err_;
    // The text after the 20-character timestamp. min keeps substr from throwing when err_ is
    // shorter.
    EXPECT_EQ(err_.substr(std::min<size_t>(20, err_.size())), text + "\n");
    std::vector<std::string> want = base_;
    want.insert(want.end(), row.written.begin(), row.written.end());
    EXPECT_EQ(tree(home_), sorted(want));
  }
  alarm(0);
}

// The name is trimmed for the directory and launcher. The program's surrounding spaces and the
// doubled space in the arguments reach app.json unchanged.
TEST_F(WriterTest, WritesTheWholeController) {
  texts_ = {.name = "  tools  ",
            .exec = " /bin/prog ",
            .args = "-a  -b",
            .envs = "K=V;L=W",
            .wd = "/w d",
            .runIcon = texts_.runIcon,
            .stopIcon = texts_.stopIcon};
  ASSERT_TRUE(run());
  EXPECT_EQ(err_, "");
  const std::string dir = home_ + "/config/tools";
  std::vector<std::string> want = base_;
  want.insert(want.end(),
              {"config/", "config/tools/", "config/tools/app.json", "config/tools/run.png",
               "config/tools/stop.png", ".local/share/applications/tools.desktop"});
  EXPECT_EQ(tree(home_), sorted(want));

  EXPECT_EQ(readFile(dir + "/app.json"),
            R"({"Exec":" /bin/prog ","Args":"-a  -b","Envs":"K=V;L=W","Wd":"/w d"})");
  EXPECT_EQ(readFile(dir + "/run.png"), "RUN-ICON-BYTES");
  EXPECT_EQ(readFile(dir + "/stop.png"), "STOP-ICON");
  EXPECT_EQ(readFile(apps_ + "/tools.desktop"),
            "[Desktop Entry]\n"
            "Encoding=UTF-8\n"
            "Version=1.0\n"
            "Type=Application\n"
            "Terminal=false\n"
            "Exec=\"" +
                tmp_ + "/bin/velvane-qt\" \"tools\"\n" +
                "Name=tools\n"
                "Icon=" +
                dir + "/run.png\n" +
                "Categories=GTK;Utility;\n"
                "Comment=Velvane");

  // Under umask 0, these are the writer's own modes: 0777 for directories, 0644 for icons, 0666
  // for app.json and 0755 for the launcher.
  EXPECT_EQ(modeOf(home_ + "/config"), 0777u);
  EXPECT_EQ(modeOf(dir), 0777u);
  EXPECT_EQ(modeOf(dir + "/run.png"), 0644u);
  EXPECT_EQ(modeOf(dir + "/stop.png"), 0644u);
  EXPECT_EQ(modeOf(dir + "/app.json"), 0666u);
  EXPECT_EQ(modeOf(apps_ + "/tools.desktop"), 0755u);
}

// A second run replaces app.json, the icons and the launcher whole, however much shorter the new
// content is; choosing the controller's own run.png as its icon keeps it.
TEST_F(WriterTest, SecondRunReplacesEverything) {
  // The first run writes 300-byte icons and long texts. The second writes shorter contents, which
  // must leave none of the older bytes behind.
  writeFile(tmp_ + "/src/run.png", std::string(300, 'R'));
  writeFile(tmp_ + "/src/stop.png", std::string(300, 'S'));
  texts_.exec = "/a/long/path/to/the/program";
  texts_.args = "--many --arguments";
  own_ = tmp_ + "/a/much/longer/bin/velvane-config";
  ASSERT_TRUE(run());

  const std::string dir = home_ + "/config/ctl";
  writeFile(tmp_ + "/src/stop.png", std::string(100, 's'));
  // The run icon is now the controller's own run.png, so copying it onto itself must keep its 300
  // bytes.
  texts_.runIcon = dir + "/run.png";
  texts_.exec = "/p";
  texts_.args = "";
  own_ = "/b/velvane-config";
  ASSERT_TRUE(run());
  EXPECT_EQ(err_, "");
  EXPECT_EQ(readFile(dir + "/app.json"), R"({"Exec":"/p","Args":"","Envs":"","Wd":""})");
  EXPECT_EQ(readFile(dir + "/run.png"), std::string(300, 'R'));
  EXPECT_EQ(readFile(dir + "/stop.png"), std::string(100, 's'));
  EXPECT_EQ(readFile(apps_ + "/ctl.desktop"),
            "[Desktop Entry]\nEncoding=UTF-8\nVersion=1.0\nType=Application\nTerminal=false\n"
            "Exec=\"/b/velvane-qt\" \"ctl\"\nName=ctl\nIcon=" +
                dir + "/run.png\nCategories=GTK;Utility;\nComment=Velvane");
}

// Spaces are trimmed from the name but tabs are not. A slash makes a nested config directory. The
// launcher for a/b is written only when applications/a already exists.
TEST_F(WriterTest, NameDecidesDirectoryAndLauncher) {
  struct {
    const char* label;
    std::string typed;
    std::vector<std::string> appSubdirs;
    std::string dir;       // under {home}/config
    std::string launcher;  // under the applications directory; empty: none is written
  } cases[] = {
      {"spaces trimmed", "  tools  ", {}, "tools", "tools.desktop"},
      {"tabs stay", "\ttools\t ", {}, "\ttools\t", "\ttools\t.desktop"},
      {"nested, no sub-directory", "a/b", {}, "a/b", ""},
      {"nested, with sub-directory", "a/b", {"a"}, "a/b", "a/b.desktop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    SetUp();
    for (const auto& sub : c.appSubdirs) fs::create_directories(apps_ + "/" + sub);
    texts_.name = c.typed;
    ASSERT_TRUE(run());
    EXPECT_EQ(err_, "");
    EXPECT_EQ(modeOf(home_ + "/config/" + c.dir), 0777u);
    EXPECT_TRUE(readFile(home_ + "/config/" + c.dir + "/app.json"));
    std::vector<std::string> launchers;
    for (const auto& f : tree(apps_))
      if (!f.ends_with("/")) launchers.push_back(f);
    EXPECT_EQ(launchers, c.launcher.empty() ? std::vector<std::string>{}
                                            : std::vector<std::string>{c.launcher});
  }
}

// Without .local the run succeeds and logs nothing. The controller is written, no launcher is
// written, and .local is not recreated.
TEST_F(WriterTest, NoApplicationsDirectoryWritesAllButTheLauncher) {
  fs::remove_all(home_ + "/.local");
  ASSERT_TRUE(run());
  EXPECT_EQ(err_, "");
  EXPECT_EQ(tree(home_), sorted({"config/", "config/ctl/", "config/ctl/app.json",
                                 "config/ctl/run.png", "config/ctl/stop.png"}));
}

// An unopenable run icon leaves an empty run.png with mode 0644. The run still succeeds with
// nothing logged.
TEST_F(WriterTest, UnopenableIconStillWritesTheController) {
  texts_.runIcon = "no-such-icon.png";
  ASSERT_TRUE(run());
  EXPECT_EQ(err_, "");
  const std::string dir = home_ + "/config/ctl";
  EXPECT_EQ(readFile(dir + "/run.png"), "");
  EXPECT_EQ(modeOf(dir + "/run.png"), 0644u);
  EXPECT_EQ(readFile(dir + "/stop.png"), "STOP-ICON");
  EXPECT_EQ(readFile(dir + "/app.json"), R"({"Exec":"/bin/prog","Args":"","Envs":"","Wd":""})");
  EXPECT_TRUE(readFile(apps_ + "/ctl.desktop"));
}

// The same two paths serve every case. The destination may already exist with its own mode. The
// source is a regular file, missing, a directory, the destination itself (by path, symlink or hard
// link), a FIFO, or /dev/zero.
TEST_F(WriterTest, CopyFileGivesExactlyTheSourceBytes) {
  enum Source { kBytes, kMissing, kDirectory, kSelf, kSymlink, kHardLink, kFifo, kZero };
  // 200000 varying bytes, each set from its index, so a lost or misplaced chunk changes the
  // content.
  std::string big(200000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  struct {
    const char* label;
    std::optional<std::string> old;
    mode_t oldMode;
    Source source;
    std::string bytes;  // of the source when kBytes
    std::string want;
    mode_t wantMode;
    std::string error;  // "{src}" and "{dst}" stand for the paths; empty: no error
  } cases[] = {
      {"new destination", {}, 0, kBytes, "abc", "abc", 0644, ""},
      {"shorter over longer", std::string(300, 'o'), 0644, kBytes, std::string(100, 'n'),
       std::string(100, 'n'), 0644, ""},
      {"longer over shorter", std::string(100, 'o'), 0644, kBytes, std::string(300, 'n'),
       std::string(300, 'n'), 0644, ""},
      {"more than one buffer over more", std::string(300000, 'o'), 0644, kBytes, big, big, 0644,
       ""},
      {"empty source", "abc", 0644, kBytes, "", "", 0644, ""},
      {"existing keeps its mode", "abc", 0600, kBytes, "xy", "xy", 0600, ""},
      {"missing source, new destination",
       {},
       0,
       kMissing,
       "",
       "",
       0644,
       "open {src}: No such file or directory"},
      {"missing source, old destination", "old", 0644, kMissing, "", "old", 0644,
       "open {src}: No such file or directory"},
      {"unreadable source", "old", 0644, kDirectory, "", "old", 0644, "read {src}: Is a directory"},
      {"onto itself", big, 0644, kSelf, "", big, 0644, ""},
      {"onto itself through a link", big, 0644, kSymlink, "", big, 0644, ""},
      {"onto itself through a hard link", big, 0644, kHardLink, "", big, 0644, ""},
      {"FIFO source", "old", 0644, kFifo, "", "old", 0644, "read {src}: not a regular file"},
      {"endless source", "old", 0644, kZero, "", "old", 0644, "read {src}: not a regular file"},
  };
  // Without the mend a FIFO source waits in open() for good, and /dev/zero fills the disk.
  alarm(20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string dst = tmp_ + "/dst.png";
    std::string src = tmp_ + "/src.png";
    fs::remove_all(dst);
    fs::remove_all(src);
    // The existing destination gets the row's mode. The 0600 row shows that copyFile's 0644 does
    // not apply to it.
    if (c.old) writeFile(dst, *c.old, c.oldMode);
    switch (c.source) {
      case kBytes:
        writeFile(src, c.bytes);
        break;
      case kMissing:
        break;
      case kDirectory:
        fs::create_directory(src);
        break;
      case kSelf:
        src = dst;
        break;
      case kSymlink:
        fs::create_symlink(dst, src);
        break;
      case kHardLink:
        fs::create_hard_link(dst, src);
        break;
      case kFifo:
        ASSERT_EQ(mkfifo(src.c_str(), 0644), 0);
        break;
      case kZero:
        fs::create_symlink("/dev/zero", src);
        break;
    }
    std::string error = c.error;
    if (size_t at = error.find("{src}"); at != std::string::npos) error.replace(at, 5, src);

    Result<void> r = copyFile(src, dst, 0644);
    EXPECT_EQ(r ? std::string() : r.error().text, error);
    EXPECT_EQ(readFile(dst), c.want);
    EXPECT_EQ(modeOf(dst), c.wantMode);
  }
  // A destination in a missing directory fails at open, and the error names the destination.
  Result<void> r = copyFile(tmp_ + "/src/run.png", tmp_ + "/none/dst.png", 0644);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "open " + tmp_ + "/none/dst.png: No such file or directory");

  const std::string fifo = tmp_ + "/fifo.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // A FIFO destination is refused at open as not a regular file.
  Result<void> f = copyFile(tmp_ + "/src/run.png", fifo, 0644);
  ASSERT_FALSE(f);
  EXPECT_EQ(f.error().text, "open " + fifo + ": not a regular file");
  alarm(0);
}

// FIFOs in the places of the icons and the launcher are left alone, as failed copies and a failed
// launcher are, and the run completes.
TEST_F(WriterTest, FifosInTheWayNeverHoldUpTheRun) {
  // FIFOs sit where run.png, stop.png and ctl.desktop go. The run succeeds, logs nothing, writes
  // app.json and leaves each FIFO in place.
  const std::string dir = home_ + "/config/ctl";
  fs::create_directories(dir);
  for (const std::string& path : {dir + "/run.png", dir + "/stop.png", apps_ + "/ctl.desktop"})
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  alarm(20);  // without the mend the first open waits for a reader for good
  ASSERT_TRUE(run());
  alarm(0);
  EXPECT_EQ(err_, "");
  EXPECT_EQ(readFile(dir + "/app.json"), R"({"Exec":"/bin/prog","Args":"","Envs":"","Wd":""})");
  for (const std::string& path : {dir + "/run.png", dir + "/stop.png", apps_ + "/ctl.desktop"})
    EXPECT_TRUE(fs::is_fifo(path)) << path;
}

}  // namespace
}  // namespace velvane
