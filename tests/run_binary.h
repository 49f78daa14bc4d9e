// Runs a program the way a user or a chess interface would: given arguments, text piped into
// its standard input, a working directory (a fresh scratch one unless given), and a time limit
// after which it is killed.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

struct BinaryRun {
  std::vector<std::string> args;     // argv[1..]; argv[0] is the program path
  std::string input;                 // written to standard input
  bool close_input = true;           // false: standard input stays open (no end of input) until the end
  std::string working_dir;           // empty: a scratch directory of the run's own
  double timeout_seconds = 20;
  std::vector<std::string> env;      // "NAME=value" entries added to the caller's environment (ChildEnvironment)
  unsigned long long address_space_limit = 0;  // bytes, 0 = none
  // bytes, 0 = none: a file written past it fails as on a full disk (the signal that would
  // end the program is ignored)
  unsigned long long file_size_limit = 0;
  // A signal sent once, as soon as `signal_when` of the program's process id holds (asked every
  // few milliseconds while the program runs), and a continue signal after it, should the test
  // have stopped the program to look at it; the program starts with that signal's default
  // action, as from a shell.
  int send_signal = 0;
  std::function<bool(int pid)> signal_when = nullptr;
  // Text of standard output after which the test closes its end and reads no more of it, as
  // `head` does once it has its lines; the program then starts with the broken-pipe signal's
  // default action, as from a shell. Empty: the output is read to its end.
  std::string close_output_at;
};

struct BinaryResult {
  std::string out;
  std::string err;
  int exit_code = -1;  // the status as the shell sees it (0..255); -1 when killed by a signal
  int signal = 0;      // the signal that ended it, 0 when it exited
  bool signal_sent = false;  // `send_signal` was sent
  bool timed_out = false;
  double cpu_seconds = 0;    // processor time the program used, user and system
  std::string launch_error;  // non-empty when the program could not be started
};

BinaryResult RunBinary(const std::string& program, const BinaryRun& run);

// Lets the program allocate at most about this many megabytes: a larger allocation fails. A
// sanitized build keeps its own count, so its allocator is told instead.
inline void LimitMemory(BinaryRun& run, unsigned long long megabytes) {
#if defined(__SANITIZE_ADDRESS__)
  run.env.push_back("ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=" + std::to_string(megabytes));
#else
  run.address_space_limit = megabytes << 20;
#endif
}

// Every entry of a directory (not what lies below it) by name: a file's bytes, "-> " and the
// target for a link, "<directory>" or "<other>" (a pipe, a device): what a run left there.
std::map<std::string, std::string> DirectoryContents(const std::string& path);

// The environment of a program the tests start: the caller's, where `own` ("NAME=value")
// replaces or adds entries, and TMPDIR the working directory unless `own` names it, so the
// program's temporary files stay in the test's scratch directory.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& own, const std::string& working_dir);

// The lines of a text, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);

// A fresh directory under the system's temporary folder, removed with all it holds at the end
// of the scope: a working directory for a run that may write files. The tests stop when it
// cannot be made rather than write into the current directory.
struct ScratchDir {
  std::string path;
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
};
