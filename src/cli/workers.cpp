/*
 * Runs numbered pieces of work on several threads and hands their results on in order. Each piece
 * prints into its own CapturedOutput, which a thread-local pointer selects, and RunInOrder passes
 * that to the caller's `done` on the calling thread. Workers and caller share a ring of results,
 * two counters and a stop flag, all under one mutex.
 */
#include "cli/workers.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "cli/cli.h"

namespace pk::cli {

namespace {
thread_local CapturedOutput* t_capture = nullptr;
}  // namespace

void CapturedOutput::Add(bool error, std::string_view text) {
  // Text for the same stream as the last chunk is joined to it, so a new chunk starts just where
  // the stream changes.
  if (!chunks.empty() && chunks.back().error == error) {
    chunks.back().text += text;
  } else {
    chunks.push_back({error, std::string(text)});
  }
}

void CapturedOutput::Add(bool error, std::string&& text) {
  if (!chunks.empty() && chunks.back().error == error) {
    chunks.back().text += text;
  } else {
    chunks.push_back({error, std::move(text)});
  }
}

void CapturedOutput::Emit() const {
  for (const Chunk& c : chunks) {
    // Standard output is buffered; flushing it first keeps an error behind the output printed
    // before it.
    if (c.error) std::fflush(stdout);
    std::fwrite(c.text.data(), 1, c.text.size(), c.error ? stderr : stdout);
  }
}

// Remembers the capture in force, so that captures can nest and the outer one resumes when this
// one ends.
CaptureOutput::CaptureOutput(CapturedOutput& into) : m_previous(t_capture) {
  t_capture = &into;
}

CaptureOutput::~CaptureOutput() {
  t_capture = m_previous;
}

CapturedOutput* CurrentCapture() {
  return t_capture;
}

int DefaultJobs() {
  // hardware_concurrency() may give 0 when the number is unknown.
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int ParseJobs(const std::string& text) {
  int jobs = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), jobs);
  // The end check refuses trailing text: "4x" parses as 4 but stops before the "x".
  if (ec != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > 1024)
    BadUsage("-j needs a number of workers from 1 to 1024, not '" + text + "'");
  return jobs;
}

namespace {

struct Piece {
  CapturedOutput output;
  int status = 0;
  std::exception_ptr error;
  bool ready = false;
};

void DoPiece(const std::function<int(std::size_t, std::size_t)>& work, std::size_t i, std::size_t worker,
             Piece& piece) {
  const CaptureOutput capture(piece.output);
  try {
    piece.status = work(i, worker);
  } catch (...) {
    // An exception that left a thread's function would end the program, so it is kept for the
    // caller.
    piece.error = std::current_exception();
  }
}

}  // namespace

std::size_t WorkerCount(std::size_t count, int jobs) {
  return std::min<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), count);
}

void RunInOrder(std::size_t count, int jobs, const std::function<int(std::size_t, std::size_t)>& work,
                const std::function<void(std::size_t, int, const CapturedOutput&)>& done) {
  const std::size_t workers = WorkerCount(count, jobs);
  if (workers <= 1) {
    for (std::size_t i = 0; i < count; ++i) {
      Piece piece;
      DoPiece(work, i, 0, piece);
      if (piece.error) {
        piece.output.Emit();
        std::rethrow_exception(piece.error);
      }
      done(i, piece.status, piece.output);
    }
    return;
  }
  // A ring of pieces: a worker takes piece i only once the one handed on is within reach.
  const std::size_t ahead = 4 * workers;
  std::vector<Piece> ring(ahead);
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t next = 0;    // the next piece a worker takes
  std::size_t handed = 0;  // the next piece handed on
  bool stop = false;

  auto worker = [&](std::size_t number) {
    std::unique_lock lock(mutex);
    for (;;) {
      // With 3 workers the ring has 12 places: while piece 5 is awaited, pieces up to 16 may be
      // taken, and no two of them share a place.
      changed.wait(lock, [&] { return stop || next >= count || next < handed + ahead; });
      if (stop || next >= count) return;
      const std::size_t i = next++;
      Piece& piece = ring[i % ahead];
      lock.unlock();
      Piece result;
      DoPiece(work, i, number, result);
      lock.lock();
      piece = std::move(result);
      piece.ready = true;
      changed.notify_all();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(workers);
  for (std::size_t t = 0; t < workers; ++t) threads.emplace_back(worker, t);

  std::exception_ptr failure;
  try {
    for (std::unique_lock lock(mutex); handed < count;) {
      Piece& piece = ring[handed % ahead];
      changed.wait(lock, [&] { return piece.ready; });
      Piece taken = std::move(piece);
      // Clears `ready` before `handed` moves on, since the place then serves the piece one ring
      // length later.
      piece = Piece();
      lock.unlock();
      if (taken.error) {
        taken.output.Emit();
        std::rethrow_exception(taken.error);
      }
      done(handed, taken.status, taken.output);
      lock.lock();
      ++handed;
      changed.notify_all();
    }
  } catch (...) {
    // Held back until the threads are joined, as they use this function's locals.
    failure = std::current_exception();
  }
  {
    const std::lock_guard lock(mutex);
    // Set under the mutex, so that no worker can miss it between its test and its wait.
    stop = true;
  }
  changed.notify_all();
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace pk::cli
