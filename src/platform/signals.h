#pragma once

#include <memory>
#include <string>

namespace pk {

// Makes the process's file writes safe from its signals: a write beyond the file-size limit fails
// with "File too large." instead of ending the program (SIGXFSZ is ignored), and an interrupt,
// hang-up or termination first removes the temporary files of the saves in progress, then ends
// the program as the signal would have. Each front end calls it once at start.
void ProtectFileWritesFromSignals();

// The name of a temporary file, kept where the signal handler of ProtectFileWritesFromSignals
// finds it: while the claim lives, that file is removed if the program is interrupted. Made from
// a template that ends in "XXXXXX", which mkstemp fills in place, so that no moment passes between
// the file's creation and its claim. (A name longer than the claim's room is not claimed.)
class TemporaryName {
 public:
  explicit TemporaryName(const std::string& pattern);
  ~TemporaryName();
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;

  char* data() { return m_name; }
  std::string str() const { return m_name; }
  // The file is to stay: a signal no longer removes it.
  void forget();

 private:
  int m_slot = -1;
  char* m_name = nullptr;
  std::string m_unclaimed;  // room for a name that found no slot
};

// Holds off interrupt, hang-up and termination in this thread while it lives, for a write that
// must not be cut off half-way; a signal that comes meanwhile acts when it ends.
class TerminationHeldOff {
 public:
  TerminationHeldOff();
  ~TerminationHeldOff();
  TerminationHeldOff(const TerminationHeldOff&) = delete;
  TerminationHeldOff& operator=(const TerminationHeldOff&) = delete;

 private:
  struct SavedMask;
  std::unique_ptr<SavedMask> m_saved;  // the thread's mask before
};

}  // namespace pk
