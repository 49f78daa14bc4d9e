/*
 * Starts a program in a forked child, with three pipes as its standard streams and the run's
 * limits, directory and signal settings applied before exec. The parent feeds the input without
 * blocking and collects both outputs in one poll loop. That loop ends when both output pipes are
 * closed or the deadline kills the child. The child is then reaped for its exit status, ending
 * signal and processor time. ChildEnvironment builds the child's environment, and ScratchDir
 * supplies the working directory when none is given; SplitLines and DirectoryContents let tests
 * inspect what a run left behind.
 */
#include "tests/run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

namespace {

// Both ends are close-on-exec, so the program keeps only the copies that dup2 makes as descriptors
// 0, 1 and 2.
struct Pipe {
  int read_end = -1, write_end = -1;
  bool Open() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    read_end = fds[0];
    write_end = fds[1];
    return true;
  }
};

// Setting the descriptor to -1 makes a second close harmless and marks the end as closed for the
// poll loop.
void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void StartChild(const std::string& program, char* const argv[], char* const envp[], const BinaryRun& run,
                             const Pipe& in, const Pipe& out, const Pipe& err) {
  dup2(in.read_end, STDIN_FILENO);
  dup2(out.write_end, STDOUT_FILENO);
  dup2(err.write_end, STDERR_FILENO);
  // A working directory that cannot be entered ends the child with 127, the same status as a
  // failed exec.
  if (chdir(run.working_dir.c_str()) != 0) _exit(127);
  if (run.address_space_limit) {
    rlimit limit = {run.address_space_limit, run.address_space_limit};
    setrlimit(RLIMIT_AS, &limit);
  }
  if (run.file_size_limit) {
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // program.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = {run.file_size_limit, run.file_size_limit};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (!run.close_output_at.empty()) signal(SIGPIPE, SIG_DFL);
  if (run.send_signal) {
    signal(run.send_signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
  }
  execve(program.c_str(), argv, envp);
  _exit(127);
}

}  // namespace

BinaryResult RunBinary(const std::string& program, const BinaryRun& run) {
  // The recursive call runs inside the scratch directory's scope, so the directory is removed only
  // after the child has been reaped.
  if (run.working_dir.empty()) {  // the program may read or write files of its own there
    ScratchDir dir;
    BinaryRun in_scratch = run;
    in_scratch.working_dir = dir.path;
    return RunBinary(program, in_scratch);
  }
  BinaryResult result;
  std::vector<std::string> arg_text = {program};
  arg_text.insert(arg_text.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  // argv holds pointers into arg_text, which is not resized afterwards, so the pointers stay valid
  // until exec.
  for (std::string& a : arg_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text = ChildEnvironment(run.env, run.working_dir);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  Pipe in, out, err;
  if (!in.Open() || !out.Open() || !err.Open()) {
    result.launch_error = std::string("pipe: ") + strerror(errno);
    return result;
  }
  pid_t pid = fork();
  if (pid < 0) {
    result.launch_error = std::string("fork: ") + strerror(errno);
    return result;
  }
  if (pid == 0) StartChild(program, argv.data(), envp.data(), run, in, out, err);
  CloseFd(in.read_end);
  CloseFd(out.write_end);
  CloseFd(err.write_end);
  // With a non-blocking write end, a child that stops reading leaves writes partial or failing
  // with EAGAIN, and the loop keeps reading its output.
  fcntl(in.write_end, F_SETFL, O_NONBLOCK);
  signal(SIGPIPE, SIG_IGN);  // a child that stops reading must not kill the test

  size_t written = 0;
  // Empty input with close_input closes standard input at once, because the loop only polls it
  // while input is left to write.
  if (run.input.empty() && run.close_input) CloseFd(in.write_end);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(run.timeout_seconds);
  while (out.read_end >= 0 || err.read_end >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd fds[3];
    int n = 0;
    if (out.read_end >= 0) fds[n++] = {out.read_end, POLLIN, 0};
    if (err.read_end >= 0) fds[n++] = {err.read_end, POLLIN, 0};
    if (in.write_end >= 0 && written < run.input.size()) fds[n++] = {in.write_end, POLLOUT, 0};
    const bool waiting_to_signal = run.send_signal && !result.signal_sent;
    // While a signal is pending, poll waits at most 2 ms, so signal_when is asked every few
    // milliseconds: with 20000 ms left it waits 2.
    const int wait_ms = waiting_to_signal ? std::min<int>(int(left.count()), 2) : int(left.count());
    if (poll(fds, n, wait_ms) < 0 && errno != EINTR) break;
    if (waiting_to_signal && run.signal_when && run.signal_when(int(pid))) {
      kill(pid, run.send_signal);
      kill(pid, SIGCONT);
      result.signal_sent = true;
    }
    for (int i = 0; i < n; i++) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == in.write_end) {
        ssize_t k = write(in.write_end, run.input.data() + written, run.input.size() - written);
        if (k > 0) written += size_t(k);
        // EAGAIN only means the pipe is full. Any other error, such as the child having closed its
        // input, gives up on writing.
        if (k < 0 && errno != EAGAIN) CloseFd(in.write_end);
        if (written == run.input.size() && run.close_input) CloseFd(in.write_end);
        continue;
      }
      char buffer[4096];
      ssize_t k = read(fds[i].fd, buffer, sizeof buffer);
      if (k > 0 && fds[i].fd == out.read_end) {
        result.out.append(buffer, size_t(k));
        // Once the marker text has been seen, the read end is closed, and the child's next write
        // meets a broken pipe.
        if (!run.close_output_at.empty() && result.out.find(run.close_output_at) != std::string::npos)
          CloseFd(out.read_end);
      } else if (k > 0) {
        result.err.append(buffer, size_t(k));
      } else if (k == 0 || errno != EINTR) {
        CloseFd(fds[i].fd == out.read_end ? out.read_end : err.read_end);
      }
    }
  }
  // After a timeout the loop broke with descriptors still open, so all ends are closed here.
  CloseFd(in.write_end);
  CloseFd(out.read_end);
  CloseFd(err.read_end);
  int status = 0;
  rusage usage = {};
  // wait4 also returns the child's resource usage, and is retried while interrupted.
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.cpu_seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  // When the child was ended by a signal, exit_code stays -1 and signal holds that signal.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

// Entries in own replace parent entries of the same name, matched on the "NAME=" prefix. A parent
// entry without '=' is matched on its whole text. TMPDIR is made absolute because the child
// changes into the working directory.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& own, const std::string& working_dir) {
  std::vector<std::string> entries = own;
  auto named = [&entries](const std::string& name) {
    for (const std::string& entry : entries)
      if (entry.compare(0, name.size() + 1, name + "=") == 0) return true;
    return false;
  };
  if (!named("TMPDIR")) entries.push_back("TMPDIR=" + std::filesystem::absolute(working_dir).string());
  std::vector<std::string> env;
  for (char** e = environ; *e; e++) {
    std::string entry = *e;
    if (!named(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  env.insert(env.end(), entries.begin(), entries.end());
  return env;
}

// A final line end adds no empty line: "a\n\nb\n" gives "a", "", "b". A '\r' before the line end
// is dropped too.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tolvar-XXXXXX").string();
  // mkdtemp replaces the X characters in pattern in place, so pattern becomes the directory's
  // path.
  if (!mkdtemp(pattern.data())) {
    std::fprintf(stderr, "cannot create a scratch directory %s: %s\n", pattern.c_str(), std::strerror(errno));
    std::abort();
  }
  path = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

std::map<std::string, std::string> DirectoryContents(const std::string& path) {
  std::map<std::string, std::string> contents;
  std::error_code ignored;
  // A directory that cannot be read gives an empty map. Links are checked first because
  // is_regular_file follows a link to its target.
  for (const auto& entry : std::filesystem::directory_iterator(path, ignored)) {
    std::string& what = contents[entry.path().filename().string()];
    if (entry.is_symlink(ignored)) {
      what = "-> " + std::filesystem::read_symlink(entry.path(), ignored).string();
    } else if (entry.is_regular_file(ignored)) {
      std::ifstream in(entry.path(), std::ios::binary);
      what.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
      what = entry.is_directory(ignored) ? "<directory>" : "<other>";
    }
  }
  return contents;
}
