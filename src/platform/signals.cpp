#include "platform/signals.h"

#include <atomic>
#include <csignal>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace pk {

namespace {

// The names a signal handler must remove. A handler can reach nothing but static storage and may
// not allocate, so the names live in a fixed table; these are the only statics of the program.
// Room for the saves of every worker of a command that writes many images at once.
constexpr int kSlots = 64;
constexpr std::size_t kNameRoom = 4096;
struct Slot {
  std::atomic<bool> claimed{false};  // taken by a TemporaryName
  std::atomic<bool> armed{false};    // holds a name the handler must remove
  char name[kNameRoom];
};
Slot g_slots[kSlots];

void RemoveTemporaryFiles() {
  for (Slot& slot : g_slots) {
    if (slot.armed.load()) {
#ifdef _WIN32
      ::_unlink(slot.name);
#else
      ::unlink(slot.name);
#endif
    }
  }
}

#ifdef _WIN32
void OnTermination(int signal) {
  RemoveTemporaryFiles();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}
#else
// How many threads hold termination off (TerminationHeldOff), and a signal that came meanwhile. A
// signal is delivered to any thread that does not block it, so the hold must be the process's:
// while one thread finishes a write that must not be cut off, a signal that another thread takes
// waits for it.
std::atomic<int> g_heldOff{0};
std::atomic<int> g_pending{0};

void OnTermination(int signal);

void ArmHandler(int signal) {
  struct sigaction remove {};
  remove.sa_handler = OnTermination;
  sigemptyset(&remove.sa_mask);
  remove.sa_flags = SA_RESETHAND;
  ::sigaction(signal, &remove, nullptr);
}

void OnTermination(int signal) {
  if (g_heldOff.load() > 0) {
    // Acted on when the last hold ends; the handler stays for it.
    g_pending.store(signal);
    ArmHandler(signal);
    return;
  }
  RemoveTemporaryFiles();
  // The handler was reset on entry; the signal, blocked while it runs, then ends the program.
  ::raise(signal);
}
#endif

}  // namespace

void ProtectFileWritesFromSignals() {
#ifdef _WIN32
  std::signal(SIGINT, OnTermination);
  std::signal(SIGTERM, OnTermination);
#else
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);

  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal the program was started to ignore (nohup) stays ignored.
    struct sigaction old {};
    ::sigaction(signal, nullptr, &old);
    if (old.sa_handler != SIG_IGN) ArmHandler(signal);
  }
#endif
}

TemporaryName::TemporaryName(const std::string& pattern) {
  if (pattern.size() < kNameRoom) {
    for (int i = 0; i < kSlots; ++i) {
      bool expected = false;
      Slot& slot = g_slots[i];
      if (!slot.claimed.compare_exchange_strong(expected, true)) continue;
      // The name is in place before the handler may read it.
      std::memcpy(slot.name, pattern.c_str(), pattern.size() + 1);
      slot.armed.store(true);
      m_slot = i;
      m_name = slot.name;
      return;
    }
  }
  m_unclaimed = pattern;
  m_name = m_unclaimed.data();
}

TemporaryName::~TemporaryName() {
  forget();
}

void TemporaryName::forget() {
  if (m_slot < 0) return;
  m_unclaimed = m_name;  // the slot may be claimed again at once
  m_name = m_unclaimed.data();
  g_slots[m_slot].armed.store(false);
  g_slots[m_slot].claimed.store(false);
  m_slot = -1;
}

#ifdef _WIN32

struct TerminationHeldOff::SavedMask {};
TerminationHeldOff::TerminationHeldOff() = default;
TerminationHeldOff::~TerminationHeldOff() = default;

#else

struct TerminationHeldOff::SavedMask {
  sigset_t mask;
};

TerminationHeldOff::TerminationHeldOff() : m_saved(std::make_unique<SavedMask>()) {
  sigset_t block;
  sigemptyset(&block);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&block, signal);
  ::pthread_sigmask(SIG_BLOCK, &block, &m_saved->mask);
  ++g_heldOff;
}

TerminationHeldOff::~TerminationHeldOff() {
  const bool last = --g_heldOff == 0;
  ::pthread_sigmask(SIG_SETMASK, &m_saved->mask, nullptr);
  // A signal another thread took meanwhile acts now.
  if (last) {
    if (const int signal = g_pending.exchange(0)) ::raise(signal);
  }
}

#endif

}  // namespace pk
