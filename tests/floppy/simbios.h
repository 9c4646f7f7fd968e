#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "floppy/channel.h"
#include "floppy/vwin32.h"

namespace pk::test {

// The kernel side of the VWIN32 channel with a simulated INT 13h diskette BIOS behind it: one
// 800K disk in drive 0 (BIOS drive 1 does not exist), the memory of one buffer mapped at a flat
// address, every open, close and call recorded, and chosen calls made to fail.
class SimulatedBios : public Vwin32Kernel {
 public:
  static constexpr DeviceHandle kHandle = 0x5A4D;
  static constexpr std::uint32_t kFlatBase = 0x00410000;

  struct Open {
    std::string name;
    std::uint32_t access, share, disposition, flags;
  };
  // One INT 13h call as the BIOS saw it: the registers going in and coming back.
  struct Call {
    std::uint32_t code;
    RegisterBlock in, out;
    std::uint8_t Ah() const { return static_cast<std::uint8_t>(GetRegister(in, dioc::kRegEAX) >> 8); }
    std::uint8_t Al() const { return static_cast<std::uint8_t>(GetRegister(in, dioc::kRegEAX)); }
    std::uint8_t Ch() const { return static_cast<std::uint8_t>(GetRegister(in, dioc::kRegECX) >> 8); }
    std::uint8_t Cl() const { return static_cast<std::uint8_t>(GetRegister(in, dioc::kRegECX)); }
    std::uint8_t Dh() const { return static_cast<std::uint8_t>(GetRegister(in, dioc::kRegEDX) >> 8); }
    std::uint8_t Dl() const { return static_cast<std::uint8_t>(GetRegister(in, dioc::kRegEDX)); }
  };
  // The next `times` calls of INT 13h function `function` on this track (and first sector, unless
  // 0) come back with this status byte in AH and the carry flag as given; a read or write is
  // carried out only when carry comes back clear.
  struct Fault {
    std::uint8_t function;
    int cylinder, head, sector;
    int times;
    std::uint8_t status;
    bool carry;
  };

  std::vector<std::uint8_t> disk = std::vector<std::uint8_t>(819200);
  std::vector<Open> opens;
  std::vector<DeviceHandle> closes;
  std::vector<Call> calls;
  std::vector<Fault> faults;
  int failOpens = 0;                  // so many opens fail
  int failControls = 0;               // so many device requests are refused before reaching the BIOS
  std::vector<std::string> problems;  // misuse of the interface seen by the simulation

  std::uint8_t* Sector(int cylinder, int head, int sector) { return disk.data() + DriveOffset(cylinder, head, sector); }

  // The memory that flat addresses reach.
  void Map(std::uint8_t* memory, std::size_t size) {
    m_memory = memory;
    m_memorySize = size;
  }

  std::uint32_t FlatAddress(const void* memory) override {
    const auto* p = static_cast<const std::uint8_t*>(memory);
    if (!m_memory || p < m_memory || p >= m_memory + m_memorySize) {
      problems.push_back("flat address asked for unmapped memory");
      return 0;
    }
    return kFlatBase + static_cast<std::uint32_t>(p - m_memory);
  }

  DeviceHandle OpenDevice(const char* name, std::uint32_t access, std::uint32_t share, std::uint32_t disposition,
                          std::uint32_t flags) override {
    opens.push_back({name, access, share, disposition, flags});
    if (failOpens > 0) {
      --failOpens;
      return kInvalidDeviceHandle;
    }
    if (m_open) problems.push_back("device opened twice");
    m_open = true;
    return kHandle;
  }

  bool CloseDevice(DeviceHandle handle) override {
    closes.push_back(handle);
    if (!m_open || handle != kHandle) problems.push_back("closed a handle that is not open");
    m_open = false;
    return true;
  }

  bool ControlDevice(DeviceHandle handle, std::uint32_t code, void* in, std::uint32_t inSize, void* out,
                     std::uint32_t outSize, std::uint32_t* returned) override {
    if (!m_open || handle != kHandle) problems.push_back("request on a handle that is not open");
    if (in != out || inSize != dioc::kSize || outSize != dioc::kSize || !returned) {
      problems.push_back("request without one 28-byte block as input and output");
      return false;
    }
    if (failControls > 0) {
      --failControls;
      return false;
    }
    Call call{code, {}, {}};
    std::memcpy(call.in.data(), in, dioc::kSize);
    RegisterBlock block = call.in;
    if (code == VWIN32_DIOC_DOS_INT13) {
      Int13(block);
    } else {
      problems.push_back("unknown control code");
    }
    std::memcpy(out, block.data(), dioc::kSize);
    call.out = block;
    calls.push_back(call);
    *returned = dioc::kSize;
    return true;
  }

  int CallsOf(std::uint8_t function) const {
    int n = 0;
    for (const Call& c : calls) n += c.Ah() == function;
    return n;
  }

 private:
  static void Return(RegisterBlock& block, std::uint8_t status, bool carry) {
    const std::uint32_t eax = GetRegister(block, dioc::kRegEAX);
    SetRegister(block, dioc::kRegEAX, (eax & 0xFFFF00FF) | (std::uint32_t{status} << 8));
    const std::uint32_t flags = GetRegister(block, dioc::kRegFlags);
    SetRegister(block, dioc::kRegFlags, carry ? (flags | dioc::kCarry) : (flags & ~dioc::kCarry));
  }

  std::uint8_t* Memory(std::uint32_t flat, std::size_t length) {
    if (flat < kFlatBase || flat - kFlatBase + length > m_memorySize) {
      problems.push_back("transfer outside the mapped memory");
      return nullptr;
    }
    return m_memory + (flat - kFlatBase);
  }

  void Int13(RegisterBlock& block) {
    const Call view{0, block, {}};
    const std::uint8_t function = view.Ah(), count = view.Al(), cylinder = view.Ch(), sector = view.Cl(),
                       head = view.Dh(), drive = view.Dl();
    bool fault = false;
    for (Fault& f : faults) {
      if (f.function == function && f.cylinder == cylinder && f.head == head && (f.sector == 0 || f.sector == sector) &&
          f.times > 0) {
        --f.times;
        Return(block, f.status, f.carry);
        if (f.carry || function == 0x18) return;
        fault = true;
        break;  // a "success" by carry: the BIOS still moves the data
      }
    }
    switch (function) {
      case 0x18:
        if (!fault) Return(block, (drive == 0 && cylinder == 79 && sector == 10) ? 0x00 : 0x0C, false);
        return;
      case 0x02:
      case 0x03: {
        if (drive != 0) return Return(block, 0x80, true);  // no drive B:
        if (cylinder > 79 || head > 1 || sector < 1 || count < 1 || sector + count - 1 > 10) {
          return Return(block, 0x04, true);
        }
        std::uint8_t* memory = Memory(GetRegister(block, dioc::kRegEBX), count * 512u);
        if (!memory) return Return(block, 0x09, true);
        if (function == 0x02) {
          std::memcpy(memory, Sector(cylinder, head, sector), count * 512u);
        } else {
          std::memcpy(Sector(cylinder, head, sector), memory, count * 512u);
        }
        if (!fault) Return(block, 0x00, false);
        return;
      }
      default:
        return Return(block, 0x01, true);
    }
  }

  bool m_open = false;
  std::uint8_t* m_memory = nullptr;
  std::size_t m_memorySize = 0;
};

}  // namespace pk::test
