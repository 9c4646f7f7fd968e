#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "floppy/channel.h"

namespace pk::test {

// An 800K floppy in memory (drive order, sector (c, h, s) at DriveOffset) behind a channel that
// logs every request and fails chosen ones.
class MemoryFloppy : public FloppyChannel {
 public:
  enum class Op { Media, Read, Write };
  struct Request {
    Op op;
    int drive, cylinder, head, sector, count;
    friend bool operator==(const Request&, const Request&) = default;
  };
  // Requests of `op` on this track (and sector, unless 0) fail `times` more times, with `reason`.
  struct Fault {
    Op op;
    int cylinder, head, sector;
    int times;
    std::string reason;
  };

  std::vector<std::uint8_t> disk = std::vector<std::uint8_t>(819200);
  std::vector<Request> log;
  std::vector<Fault> faults;
  int endTransfers = 0;
  bool failEnd = false;

  std::uint8_t* Sector(int cylinder, int head, int sector) { return disk.data() + DriveOffset(cylinder, head, sector); }

  Outcome<> SetMediaType(std::uint8_t drive, std::uint8_t lastTrack, std::uint8_t sectorsPerTrack) override {
    log.push_back({Op::Media, drive, lastTrack, 0, sectorsPerTrack, 0});
    if (Faulty(Op::Media, lastTrack, 0, 0)) return Refuse(m_reason);
    return Done();
  }
  Outcome<> ReadSectors(std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head, std::uint8_t* buffer,
                        std::uint8_t count, std::uint8_t firstSector) override {
    log.push_back({Op::Read, drive, cylinder, head, firstSector, count});
    if (Faulty(Op::Read, cylinder, head, firstSector)) return Refuse(m_reason);
    std::memcpy(buffer, Sector(cylinder, head, firstSector), count * 512u);
    return Done();
  }
  Outcome<> WriteSectors(std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head, const std::uint8_t* buffer,
                         std::uint8_t count, std::uint8_t firstSector) override {
    log.push_back({Op::Write, drive, cylinder, head, firstSector, count});
    if (Faulty(Op::Write, cylinder, head, firstSector)) return Refuse(m_reason);
    std::memcpy(Sector(cylinder, head, firstSector), buffer, count * 512u);
    return Done();
  }
  Outcome<> EndTransfer() override {
    ++endTransfers;
    if (failEnd) return Refuse("Flush failed");
    return Done();
  }

  int Count(Op op) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [op](const Request& r) { return r.op == op; }));
  }

 private:
  bool Faulty(Op op, int cylinder, int head, int sector) {
    for (Fault& f : faults) {
      if (f.op == op && f.cylinder == cylinder && f.head == head && (f.sector == 0 || f.sector == sector) &&
          f.times > 0) {
        --f.times;
        m_reason = f.reason;
        return true;
      }
    }
    return false;
  }
  std::string m_reason;
};

// A channel that holds each track read or sector written until the test lets it through, so that a
// transfer can be watched while it runs. Thread-safe: the transfer runs on its own thread.
class GatedChannel : public FloppyChannel {
 public:
  explicit GatedChannel(FloppyChannel& inner) : m_inner(inner) {}

  // Lets up to `requests` read or write requests through in all.
  void Allow(int requests) {
    std::lock_guard lock(m_mutex);
    m_allowed = std::max(m_allowed, requests);
    m_changed.notify_all();
  }
  void AllowAll() { Allow(1 << 30); }
  int Passed() const {
    std::lock_guard lock(m_mutex);
    return m_passed;
  }

  Outcome<> SetMediaType(std::uint8_t drive, std::uint8_t lastTrack, std::uint8_t sectorsPerTrack) override {
    return m_inner.SetMediaType(drive, lastTrack, sectorsPerTrack);
  }
  Outcome<> ReadSectors(std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head, std::uint8_t* buffer,
                        std::uint8_t count, std::uint8_t firstSector) override {
    Wait();
    return m_inner.ReadSectors(drive, cylinder, head, buffer, count, firstSector);
  }
  Outcome<> WriteSectors(std::uint8_t drive, std::uint8_t cylinder, std::uint8_t head, const std::uint8_t* buffer,
                         std::uint8_t count, std::uint8_t firstSector) override {
    Wait();
    return m_inner.WriteSectors(drive, cylinder, head, buffer, count, firstSector);
  }
  Outcome<> EndTransfer() override { return m_inner.EndTransfer(); }

 private:
  void Wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_passed < m_allowed; });
    ++m_passed;
  }

  FloppyChannel& m_inner;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_allowed = 0;
  int m_passed = 0;
};

}  // namespace pk::test
