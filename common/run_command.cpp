// One-shot command runs whose standard output is wanted (the `locale` command).
#include <poll.h>

#include <cerrno>
#include <cstdlib>

#include "common/process.h"

namespace velvane {

Result<std::string> RunCommandOutput(std::string_view name, std::vector<std::string> args) {
  const char* pathEnv = std::getenv("PATH");
  Result<std::string> path = LookPath(name, pathEnv != nullptr ? pathEnv : "");
  if (!path) return unexpected<Error>(path.error());

  Result<Pipe> out = MakePipe();
  if (!out) return unexpected<Error>(out.error());
  Result<Pipe> err = MakePipe();
  if (!err) return unexpected<Error>(err.error());

  SpawnSpec spec;
  spec.path = *path;
  spec.argv.reserve(args.size() + 1);
  spec.argv.emplace_back(name);
  for (std::string& a : args) spec.argv.push_back(std::move(a));
  spec.env = MergeEnv(CurrentEnvironment());
  spec.stdoutFd = out->writeEnd.get();
  spec.stderrFd = err->writeEnd.get();
  Result<Child> child = Child::Start(spec);
  // Our copies of the writing ends go at once, so the reads below see the end of each stream.
  out->writeEnd.close();
  err->writeEnd.close();
  if (!child) return unexpected<Error>(child.error());

  // Both streams are read together, so a child that fills the error pipe never stalls.
  std::string output;
  Error readError;
  bool failedRead = false;
  UniqueFd* ends[2] = {&out->readEnd, &err->readEnd};
  char buf[16384];
  while (ends[0]->valid() || ends[1]->valid()) {
    pollfd fds[2];
    for (int i = 0; i < 2; ++i) fds[i] = pollfd{ends[i]->get(), POLLIN, 0};  // -1 is skipped
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      readError = Error{"poll: " + ErrnoText(errno)};
      failedRead = true;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      Result<size_t> got = ReadSome(fds[i].fd, buf, sizeof buf);
      if (!got || *got == 0) {
        if (!got && !failedRead) {
          readError = got.error();
          failedRead = true;
        }
        ends[i]->close();
      } else if (i == 0) {
        output.append(buf, *got);
      }
    }
  }
  out->readEnd.close();
  err->readEnd.close();

  Result<int> status = child->Wait();
  if (!status) return unexpected<Error>(status.error());
  std::string endText = EndErrorText(*status);
  if (!endText.empty()) return Fail(std::move(endText));
  if (failedRead) return unexpected<Error>(readError);
  return output;
}

}  // namespace velvane
