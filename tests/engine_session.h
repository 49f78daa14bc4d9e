// A conversation with the real tolvar binary as a chess interface holds it: lines written to
// its standard input one at a time, its answers read as they come, with a deadline for each.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/run_binary.h"

class EngineSession {
 public:
  // An empty working directory is a scratch directory of the session's own: the engine reads and
  // writes its book files there, never in the directory the tests run from. The working
  // directory is the engine's TMPDIR too.
  explicit EngineSession(const std::vector<std::string>& args = {}, const std::string& working_dir = "");
  ~EngineSession();  // a process still running is killed
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;

  bool Started() const { return pid_ > 0; }

  // Writes the line and a line end.
  void Send(const std::string& line);
  void SendLines(const std::vector<std::string>& lines);

  // Reads until `text` appears after the read mark, then moves the mark past it. False when
  // the deadline passes or the engine's output ends first.
  bool WaitFor(const std::string& text, double seconds = 30);

  // Sends a line the engine ignores and waits until the engine has handled it: everything sent
  // before has been handled by then.
  bool Sync(double seconds = 30);

  // What the engine wrote while it handled the line, less the echo lines of its input queue:
  // the text after that line's "Process Queue Line [" echo up to the next one.
  std::string AnswerTo(const std::string& line) const;

  // Closes standard input and waits for the end; the exit status, or -1 (killed, or still
  // running at the deadline).
  int Finish(double seconds = 30);

  const std::string& Output() const { return out_; }
  const std::string& Errors() const { return err_; }

 private:
  bool ReadSome(double seconds);  // false when nothing more can come

  std::unique_ptr<ScratchDir> scratch_;  // the working directory when none was given
  pid_t pid_ = -1;
  int in_ = -1, out_fd_ = -1, err_fd_ = -1;
  std::string out_, err_;
  size_t mark_ = 0;
  int syncs_ = 0;
};

// How often `text` occurs in `output`.
int CountOf(const std::string& output, const std::string& text);
