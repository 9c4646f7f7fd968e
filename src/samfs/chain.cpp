#include "samfs/chain.h"

#include <vector>

namespace pk::chain {

namespace {
constexpr int PositionOf(SectorAddress a) {
  return static_cast<int>(SectorOffset(a) / kSectorSize);
}
constexpr bool IsWalkable(SectorAddress a) {
  return !IsEnd(a) && IsInsideImage(a);
}
SectorAddress LinkAt(const ImageBuffer& image, int pos) {
  const std::uint8_t* p = image.data() + static_cast<long>(pos) * kSectorSize;
  return {p[510], p[511]};
}
}  // namespace

bool Yields(const ImageBuffer& image, SectorAddress first, unsigned count) {
  SectorAddress link = first;
  int visited = 0;
  while (count != 0 && !IsEnd(link)) {
    if (!IsInsideImage(link)) break;
    // Two of the visited sectors repeat, so the walk loops for ever and yields any count.
    if (++visited > kPositions) return true;
    link = NextLink(image, link);
    --count;
  }
  return count == 0;
}

ChainLengths::ChainLengths(const ImageBuffer& image) : m_image(image) {
  m_state.fill(0);
}

std::uint16_t ChainLengths::From(SectorAddress link) {
  if (!IsWalkable(link)) return 0;
  int pos = PositionOf(link);
  if (m_state[pos] == 2) return m_length[pos];

  // Walk forward until the chain ends, meets a known position or closes a loop.
  std::vector<int> path;
  std::uint16_t tail = 0;  // sectors yielded after the last position on the path
  for (;;) {
    if (m_state[pos] == 2) {
      tail = m_length[pos];
      break;
    }
    if (m_state[pos] == 1) {
      // Every position from the repeated one on lies in the loop.
      while (true) {
        const int p = path.back();
        path.pop_back();
        m_length[p] = kEndless;
        m_state[p] = 2;
        if (p == pos) break;
      }
      tail = kEndless;
      break;
    }
    m_state[pos] = 1;
    path.push_back(pos);
    const SectorAddress next = LinkAt(m_image, pos);
    if (!IsWalkable(next)) {
      tail = 0;
      break;
    }
    pos = PositionOf(next);
  }
  while (!path.empty()) {
    const int p = path.back();
    path.pop_back();
    if (tail != kEndless) ++tail;
    m_length[p] = tail;
    m_state[p] = 2;
  }
  return m_length[PositionOf(link)];
}

}  // namespace pk::chain
