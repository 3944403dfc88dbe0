#include "velvane-qt/run_control.h"

#include <system_error>
#include <utility>

#include "common/log.h"
#include "velvane-qt/utf8_joiner.h"

namespace velvane {
namespace {

constexpr size_t kChunkSize = 480;
constexpr int kStarted = 1;
constexpr int kEnded = 3;

}  // namespace

runControl::runControl(myCommand cmd, OutputSink& out, StatusSink& status)
    : cmd_(std::move(cmd)), out_(out), statusSink_(status) {
  // Lines go to children that may have closed their input: such a write must fail, not end the
  // runner.
  IgnoreSigpipe();
}

runControl::~runControl() {
  // Closed first, so a run task's last post cannot wait for a waiter that is gone.
  chStaus_.Close();
  for (;;) {
    std::list<task> running;
    {
      std::lock_guard lock(tasksMu_);
      running.swap(tasks_);
    }
    if (running.empty()) break;
    // A run task starts readers while it runs, so look again after joining.
    for (auto& t : running) t.thread.join();
  }
  if (waiter_.joinable()) waiter_.join();
}

void runControl::StartWaiter() {
  try {
    waiter_ = std::thread([this] { waitClose(); });
  } catch (const std::system_error& e) {
    LogLine(e.what());
  }
}

bool runControl::startTask(std::function<void()> body) {
  std::lock_guard lock(tasksMu_);
  // Finished tasks are joined here, so their threads do not pile up over many runs.
  for (auto it = tasks_.begin(); it != tasks_.end();) {
    if (it->done->load()) {
      it->thread.join();
      it = tasks_.erase(it);
    } else {
      ++it;
    }
  }
  auto done = std::make_shared<std::atomic<bool>>(false);
  try {
    std::thread thread([body = std::move(body), done] {
      body();
      done->store(true);
    });
    tasks_.push_back(task{std::move(thread), std::move(done)});
  } catch (const std::system_error& e) {
    LogLine(e.what());
    return false;
  }
  return true;
}

void runControl::changeStatus() {
  if (status_) {
    if (KillChild()) status_ = false;
    return;
  }
  // A run that could not be started leaves the flag clear, so the next toggle tries again.
  if (startTask([this] { runCmd(); })) status_ = true;
}

bool runControl::KillChild() {
  std::lock_guard lock(childMu_);
  return srv_ && srv_->child.Kill();
}

void runControl::SendLine(std::string_view text) {
  std::string line(text);
  line.push_back('\n');
  std::lock_guard lock(childMu_);
  if (pipeStdin_ && pipeStdin_->IsOpen()) pipeStdin_->Send(std::move(line));
}

void runControl::runCmd() {
  auto cmd = std::make_shared<childCommand>(cmd_.GetCmd());
  {
    std::lock_guard lock(childMu_);
    srv_ = cmd;
  }

  // A pipe that cannot be made leaves that stream on the null device.
  UniqueFd outWrite, errWrite;
  for (UniqueFd* end : {&outWrite, &errWrite}) {
    auto pipe = MakePipe();
    if (!pipe) continue;
    *end = std::move(pipe->writeEnd);
    auto reader = std::make_shared<UniqueFd>(std::move(pipe->readEnd));
    // Without a reader the stream goes to the null device, not into a pipe nobody reads.
    if (!startTask([this, reader] { showOutput(std::move(*reader)); })) end->close();
  }

  chStaus_.Post(kStarted);

  UniqueFd inRead;
  std::shared_ptr<LineWriter> writer;
  if (auto pipe = MakePipe()) {
    inRead = std::move(pipe->readEnd);
    writer = std::make_shared<LineWriter>(std::move(pipe->writeEnd));
  }
  {
    std::lock_guard lock(childMu_);
    pipeStdin_ = writer;
  }

  Result<Child> started = Child();
  if (!cmd->path) {
    started = unexpected(cmd->path.error());
  } else {
    SpawnSpec spec{.path = *cmd->path,
                   .argv = cmd->argv,
                   .env = cmd->env,
                   .stdinFd = inRead.get(),
                   .stdoutFd = outWrite.get(),
                   .stderrFd = errWrite.get()};
    started = Child::Start(spec);
  }
  // The child holds its own copies now; with ours closed, each reader sees the end of its stream
  // once the child (and whatever inherited its streams) has let go of them.
  inRead.close();
  outWrite.close();
  errWrite.close();

  std::string endError;
  if (started) {
    Child child = *started;
    {
      std::lock_guard lock(childMu_);
      cmd->child = child;
    }
    auto exited = child.WaitExited();
    {
      // Recorded before reaping, so a kill can never reach a reused process id; also when the
      // wait failed, since the process is then no longer ours to signal.
      std::lock_guard lock(childMu_);
      child.MarkEnded();
    }
    if (!exited) {
      endError = exited.error().text;
    } else {
      auto status = child.Reap();
      endError = status ? EndErrorText(*status) : status.error().text;
    }
  } else {
    endError = started.error().text;
  }

  if (writer) {
    std::lock_guard lock(childMu_);
    writer->Close();
  }
  if (!endError.empty()) LogLine(endError);
  chStaus_.Post(kEnded);
}

void runControl::showOutput(UniqueFd stream) {
  utf8Joiner joiner;
  for (;;) {
    char chunk[kChunkSize];
    auto got = ReadSome(stream.get(), chunk, sizeof chunk);
    if (!got || *got == 0) {
      if (std::string rest = joiner.Finish(); !rest.empty()) out_.Output(std::move(rest));
      LogLine(got ? std::string("EOF") : got.error().text);
      stream.close();
      return;
    }
    if (std::string text = joiner.Push(std::string_view(chunk, *got)); !text.empty()) {
      out_.Output(std::move(text));
    }
  }
}

void runControl::waitClose() {
  while (auto value = chStaus_.Take()) {
    if (*value == kStarted) {
      statusSink_.signalRun();
    } else if (*value == kEnded) {
      statusSink_.signalStop();
    }
  }
}

}  // namespace velvane
