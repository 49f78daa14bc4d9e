/*
 * Starts the engine binary as a child process joined by three pipes. It writes lines to the
 * child's standard input and gathers its standard output and error into two buffers as poll
 * reports data. WaitFor searches the gathered output from a read mark and reads more until the
 * text appears, the deadline passes or the output ends. Sync builds on it with a numbered line,
 * and AnswerTo cuts the output between one queue echo and the next. Finish closes the input,
 * drains the output and reaps the child, and the destructor kills a child that is still running.
 */
#include "tests/engine_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// Turns fractional seconds into the clock's own tick type, so 0.25 gives a point a quarter second
// from now.
Clock::time_point DeadlineIn(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

double SecondsLeft(Clock::time_point deadline) {
  return std::chrono::duration<double>(deadline - Clock::now()).count();
}

}  // namespace

EngineSession::EngineSession(const std::vector<std::string>& args, const std::string& given_dir) {
  if (given_dir.empty()) scratch_ = std::make_unique<ScratchDir>();
  // The scratch directory made on the line above outlives this reference, because the session owns
  // it.
  const std::string& working_dir = given_dir.empty() ? scratch_->path : given_dir;
  int in[2], out[2], err[2];
  // When a pipe cannot be made, pid_ and every descriptor stay -1, so Started() is false and Send
  // and ReadSome do nothing.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
  std::vector<std::string> arg_text = {TOLVAR_BINARY};
  arg_text.insert(arg_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into arg_text's strings, which live until the constructor returns, past the exec.
  for (std::string& a : arg_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The environment is built before the fork, so the child only duplicates descriptors, changes
  // directory and execs.
  std::vector<std::string> env_text = ChildEnvironment({}, working_dir);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_ = fork();
  // dup2 copies do not keep O_CLOEXEC, so only the three standard descriptors survive execve; a
  // failed chdir or exec exits with 127.
  if (pid_ == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    if (chdir(working_dir.c_str()) != 0) _exit(127);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The parent drops the child's ends, so reading reaches end of file once the child exits.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  in_ = in[1];
  out_fd_ = out[0];
  err_fd_ = err[0];
  signal(SIGPIPE, SIG_IGN);  // an engine that has ended must not take the test with it
}

EngineSession::~EngineSession() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {in_, out_fd_, err_fd_})
    if (fd >= 0) close(fd);
}

void EngineSession::Send(const std::string& line) {
  if (in_ < 0) return;
  std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    ssize_t k = write(in_, text.data() + done, text.size() - done);
    if (k <= 0) return;
    done += size_t(k);
  }
}

void EngineSession::SendLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) Send(line);
}

bool EngineSession::ReadSome(double seconds) {
  if (out_fd_ < 0) return false;
  pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  int n = err_fd_ >= 0 ? 2 : 1;
  // Milliseconds are rounded up by one, so 0.0005 s waits 1 ms; a timeout or poll error returns
  // true and the caller checks its deadline.
  if (poll(fds, n, seconds > 0 ? int(seconds * 1000) + 1 : 0) <= 0) return true;
  for (int i = 0; i < n; i++) {
    if (!fds[i].revents) continue;
    char buffer[4096];
    ssize_t k = read(fds[i].fd, buffer, sizeof buffer);
    int& fd = i == 0 ? out_fd_ : err_fd_;
    if (k > 0) (i == 0 ? out_ : err_).append(buffer, size_t(k));
    else if (k == 0) {
      // A zero-byte read, which also follows POLLHUP, marks the stream ended; a read error leaves
      // it open.
      close(fd);
      fd = -1;
    }
  }
  // Only the end of standard output means nothing more can come; standard error may end first.
  return out_fd_ >= 0;
}

bool EngineSession::WaitFor(const std::string& text, double seconds) {
  const Clock::time_point deadline = DeadlineIn(seconds);
  for (;;) {
    size_t at = out_.find(text, mark_);
    if (at != std::string::npos) {
      // The mark moves past the match, so a later wait for the same text needs a new occurrence.
      mark_ = at + text.size();
      return true;
    }
    double left = SecondsLeft(deadline);
    // After a final read the buffer is checked once more, but the mark is not moved on this path.
    if (left <= 0 || !ReadSome(left)) return out_.find(text, mark_) != std::string::npos;
  }
}

bool EngineSession::Sync(double seconds) {
  // The counter makes each sync line distinct, so the first call sends "sync-1" and cannot match
  // an older echo.
  std::string line = "sync-" + std::to_string(++syncs_);
  Send(line);
  return WaitFor("Process Queue Line [" + line + "]", seconds);
}

std::string EngineSession::AnswerTo(const std::string& line) const {
  const std::string echo = "Process Queue Line [" + line + "]\n";
  // Searches from the start of the output, not the mark, so a line sent twice gives its first
  // answer.
  size_t start = out_.find(echo);
  if (start == std::string::npos) return "<never handled>";
  start += echo.size();
  size_t end = out_.find("Process Queue Line [", start);
  std::string answer = out_.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // Lines that arrived meanwhile are echoed as they are queued; they are not the answer.
  for (size_t at; (at = answer.find("AddTo Queue [")) != std::string::npos;) {
    size_t line_end = answer.find('\n', at);
    answer.erase(at, line_end == std::string::npos ? std::string::npos : line_end - at + 1);
  }
  return answer;
}

int EngineSession::Finish(double seconds) {
  // End of file on its input is what lets the engine finish.
  if (in_ >= 0) close(in_);
  in_ = -1;
  const Clock::time_point deadline = DeadlineIn(seconds);
  // The output is drained first, so a child blocked writing to a full pipe can still exit.
  while (SecondsLeft(deadline) > 0 && ReadSome(SecondsLeft(deadline))) {
  }
  int status = 0;
  pid_t done = 0;
  while (SecondsLeft(deadline) > 0 && (done = waitpid(pid_, &status, WNOHANG)) == 0) usleep(10000);
  if (done != pid_) return -1;
  // Cleared so the destructor neither kills nor waits for a reaped process.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int CountOf(const std::string& output, const std::string& text) {
  int count = 0;
  // The search resumes after each match, so overlaps are not counted: "aa" occurs once in "aaa".
  for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size())) ++count;
  return count;
}
