#include "common/read_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace velvane {
namespace {

// A fresh directory per test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "readtest.XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string path = path_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Fifo(const std::string& name) const {
    const std::string path = path_ + "/" + name;
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Writes into a FIFO until stopped, keeping it full: a reader that waited for its end would never
// return. It holds the FIFO open for reading too, so its own open never waits.
class endlessWriter {
 public:
  explicit endlessWriter(const std::string& fifo)
      : fd_(open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)), thread_([this] {
          const std::string chunk(4096, 'w');
          while (!stop_) {
            if (write(fd_, chunk.data(), chunk.size()) < 0 && errno == EAGAIN) usleep(1000);
          }
        }) {}
  ~endlessWriter() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }

 private:
  int fd_;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

TEST(ReadWholeFile, ReadsRegularFilesAndRefusesTheRest) {
  TempDir dir;
  std::string big(300000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  const std::string fifo = dir.Fifo("fifo");
  const std::string fed = dir.Fifo("fed");
  const endlessWriter writer(fed);
  struct {
    const char* label;
    std::string path;
    std::size_t bound;
    std::string want;   // the bytes read, when error is empty
    std::string error;  // the exact refusal
  } cases[] = {
      {"regular file", dir.Write("a", "hello\n"), kMaxWholeFile, "hello\n", ""},
      {"more than one read", dir.Write("big", big), kMaxWholeFile, big, ""},
      {"empty file", dir.Write("empty", ""), kMaxWholeFile, "", ""},
      {"exactly the bound", dir.Write("100", std::string(100, 'x')), 100, std::string(100, 'x'),
       ""},
      {"one byte over the bound", dir.Write("101", std::string(101, 'x')), 100, "",
       "read " + dir.path() + "/101: file larger than 100 bytes"},
      {"one byte over a bound in MiB", dir.Write("1M", std::string((1 << 20) + 1, 'x')), 1 << 20,
       "", "read " + dir.path() + "/1M: file larger than 1 MiB"},
      {"missing", dir.path() + "/none", kMaxWholeFile, "",
       "open " + dir.path() + "/none: No such file or directory"},
      {"directory", dir.path(), kMaxWholeFile, "", "read " + dir.path() + ": Is a directory"},
      {"FIFO without a writer", fifo, kMaxWholeFile, "", "read " + fifo + ": not a regular file"},
      {"FIFO with an endless writer", fed, kMaxWholeFile, "",
       "read " + fed + ": not a regular file"},
      {"endless device", "/dev/zero", kMaxWholeFile, "", "read /dev/zero: not a regular file"},
  };
  // Without the mend the FIFO cases wait in open() for good: the run fails instead of hanging.
  alarm(20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto r = ReadWholeFile(c.path, c.bound);
    if (c.error.empty()) {
      ASSERT_TRUE(r.has_value()) << r.error().text;
      EXPECT_EQ(*r, c.want);
    } else {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error().text, c.error);
    }
  }

  // A regular file whose size is given as 0 is still read to its end.
  struct stat st {};
  ASSERT_EQ(stat("/proc/self/status", &st), 0);
  ASSERT_EQ(st.st_size, 0);
  auto proc = ReadWholeFile("/proc/self/status");
  ASSERT_TRUE(proc.has_value()) << proc.error().text;
  EXPECT_TRUE(proc->starts_with("Name:")) << *proc;
  EXPECT_NE(proc->find("\nVmHWM:"), std::string::npos);
  alarm(0);
}

}  // namespace
}  // namespace velvane
