#include "samfs/chain.h"

#include <algorithm>
#include <vector>

namespace pk::chain {

bool Yields(const ImageBuffer& image, SectorAddress first, unsigned count) {
  // A walk of more than 1,600 sectors repeats one, so it loops for ever and yields any count.
  const unsigned limit = std::min<unsigned>(count, kPositions + 1);
  const unsigned visited = Walk(image, first, limit, [](SectorAddress, unsigned) { return true; });
  return visited == count || visited > static_cast<unsigned>(kPositions);
}

ChainLengths::ChainLengths(const ImageBuffer& image) : m_image(image) {
  m_state.fill(0);
}

std::uint16_t ChainLengths::From(SectorAddress link) {
  if (IsEnd(link) || !IsInsideImage(link)) return 0;
  const int start = SectorPosition(link);
  if (m_state[start] == 2) return m_length[start];

  // Walk forward until the chain ends, meets a known position or closes a loop.
  std::vector<int> path;
  std::uint16_t tail = 0;  // sectors yielded after the last position on the path
  Walk(m_image, link, kPositions + 1, [&](SectorAddress a, unsigned) {
    const int pos = SectorPosition(a);
    if (m_state[pos] == 2) {
      tail = m_length[pos];
      return false;
    }
    if (m_state[pos] == 1) {
      // Every position from the repeated one on lies in the loop.
      for (;;) {
        const int p = path.back();
        path.pop_back();
        m_length[p] = kEndless;
        m_state[p] = 2;
        if (p == pos) break;
      }
      tail = kEndless;
      return false;
    }
    m_state[pos] = 1;
    path.push_back(pos);
    return true;
  });
  while (!path.empty()) {
    const int p = path.back();
    path.pop_back();
    if (tail != kEndless) ++tail;
    m_length[p] = tail;
    m_state[p] = 2;
  }
  return m_length[start];
}

}  // namespace pk::chain
