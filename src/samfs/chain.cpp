#include "samfs/chain.h"

#include <algorithm>
#include <vector>

namespace pk::chain {

ChainBreak FindBreak(const ImageBuffer& image, SectorAddress first, unsigned count) {
  ChainBreak result;
  std::array<bool, kPositions> seen{};
  SectorAddress next = first;
  bool looped = false;
  // A walk of more than 1,600 steps repeats a sector, so the limit is never what ends it early.
  result.sectorsRead = Walk(image, first, std::min<unsigned>(count, kPositions + 1), [&](SectorAddress a, unsigned) {
    bool& was = seen[static_cast<std::size_t>(SectorPosition(a))];
    if (was) {
      looped = true;
      result.at = a;
      return false;
    }
    was = true;
    next = NextLink(image, a);
    return true;
  });
  if (looped) {
    --result.sectorsRead;  // the repeated sector was counted as visited
    result.kind = ChainBreak::Kind::LoopsBack;
  } else if (result.sectorsRead < count) {
    result.at = next;
    result.kind = IsEnd(next) ? ChainBreak::Kind::Ends : ChainBreak::Kind::LeavesDisk;
  }
  return result;
}

bool Yields(const ImageBuffer& image, SectorAddress first, unsigned count) {
  return FindBreak(image, first, count).kind == ChainBreak::Kind::None;
}

ChainLengths::ChainLengths(const ImageBuffer& image) {
  m_state.fill(0);
  for (int pos = 0; pos < kPositions; ++pos) {
    const std::uint8_t* p = image.data() + static_cast<long>(pos) * kSectorSize;
    const SectorAddress link{p[entry::kLinkTrack], p[entry::kLinkSector]};
    m_next[pos] = IsEnd(link) || !IsInsideImage(link) ? kNowhere : static_cast<std::int16_t>(SectorPosition(link));
  }
}

std::uint16_t ChainLengths::From(SectorAddress link) {
  if (IsEnd(link) || !IsInsideImage(link)) return 0;
  const int start = SectorPosition(link);
  if (m_state[start] == 2) return m_length[start];

  // Walk forward until the chain ends, meets a known position or closes a loop (as Walk does:
  // every position on the path is new, so the path never holds more than all of them).
  std::size_t steps = 0;
  std::uint16_t tail = 0;  // distinct sectors yielded after the last position on the path
  for (int pos = start; pos != kNowhere; pos = m_next[pos]) {
    if (m_state[pos] == 2) {
      tail = m_length[pos];
      break;
    }
    if (m_state[pos] == 1) {
      // Every position from the repeated one on lies in the loop, and a walk from any of them
      // reads the whole loop once.
      const auto from = std::find(m_path.begin(), m_path.begin() + steps, pos);
      const auto loop = static_cast<std::uint16_t>(m_path.begin() + steps - from);
      for (auto p = from; p != m_path.begin() + steps; ++p) {
        m_length[*p] = loop;
        m_state[*p] = 2;
      }
      steps = static_cast<std::size_t>(from - m_path.begin());
      tail = loop;
      break;
    }
    m_state[pos] = 1;
    m_path[steps++] = static_cast<std::uint16_t>(pos);
  }
  while (steps > 0) {
    const int p = m_path[--steps];
    ++tail;
    m_length[p] = tail;
    m_state[p] = 2;
  }
  return m_length[start];
}

}  // namespace pk::chain
