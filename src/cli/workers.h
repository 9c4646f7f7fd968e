#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pk::cli {

// What one piece of work printed, in the order it printed it: each piece's messages stay beside
// its output, whichever worker did it.
struct CapturedOutput {
  struct Chunk {
    bool error = false;  // standard error; standard output otherwise
    std::string text;
  };
  std::vector<Chunk> chunks;
  void Add(bool error, std::string_view text);
  void Add(bool error, std::string&& text);
  // Writes the chunks out to the two streams, in order.
  void Emit() const;
};

// While one is alive on a thread, Out() and ReportLine() on that thread append to `into` instead
// of writing.
class CaptureOutput {
 public:
  explicit CaptureOutput(CapturedOutput& into);
  ~CaptureOutput();
  CaptureOutput(const CaptureOutput&) = delete;
  CaptureOutput& operator=(const CaptureOutput&) = delete;

 private:
  CapturedOutput* m_previous;
};
// The capture of this thread, if any.
CapturedOutput* CurrentCapture();

// The number of workers when none is asked for: one per core.
int DefaultJobs();
// The value of -j/--jobs: a whole number from 1 up; ends the command with bad usage otherwise.
int ParseJobs(const std::string& text);

// The number of threads RunInOrder does `count` pieces on when `jobs` are asked for.
std::size_t WorkerCount(std::size_t count, int jobs);

// Runs work(i, worker) for i = 0..count-1 on up to `jobs` threads (the calling thread alone for one
// job or one piece), `worker` (below WorkerCount) telling which of them does it, so that the caller
// can keep something to reuse for each worker; and gives each piece's result and what it printed
// through Out() and ReportLine() to done(i, result, output) on the calling thread in the order of
// i, as soon as all before it are done, so that output comes out in the order asked for, each
// piece's messages beside its output, while the rest is still being worked on; done() writes the
// output out (Emit). An exception that leaves work(i) is thrown again on the calling thread when
// piece i's turn comes, once the workers have stopped; no piece after it is handed on. Workers
// never run more than a few pieces ahead of the one being handed on, so memory stays bounded
// however many there are.
// Work done on the workers must keep nothing in a thread_local object that has a destructor: when
// a thread ends, MinGW's runtime may free such an object's storage before running its destructor,
// which then frees whatever the heap has put there since (a crash or corrupt output, seen under
// Wine); what a worker reuses from piece to piece belongs to its `worker` number.
void RunInOrder(std::size_t count, int jobs, const std::function<int(std::size_t, std::size_t)>& work,
                const std::function<void(std::size_t, int, const CapturedOutput&)>& done);

}  // namespace pk::cli
