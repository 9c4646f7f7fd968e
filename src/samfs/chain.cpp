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

ChainLengths::ChainLengths(const ImageBuffer& image) : m_image(image) {
  m_state.fill(0);
}

std::uint16_t ChainLengths::From(SectorAddress link) {
  if (IsEnd(link) || !IsInsideImage(link)) return 0;
  const int start = SectorPosition(link);
  if (m_state[start] == 2) return m_length[start];

  // Walk forward until the chain ends, meets a known position or closes a loop.
  std::vector<int>& path = m_path;
  path.clear();
  std::uint16_t tail = 0;  // distinct sectors yielded after the last position on the path
  Walk(m_image, link, kPositions + 1, [&](SectorAddress a, unsigned) {
    const int pos = SectorPosition(a);
    if (m_state[pos] == 2) {
      tail = m_length[pos];
      return false;
    }
    if (m_state[pos] == 1) {
      // Every position from the repeated one on lies in the loop, and a walk from any of them
      // reads the whole loop once.
      const auto from = std::find(path.begin(), path.end(), pos);
      const auto loop = static_cast<std::uint16_t>(path.end() - from);
      for (auto p = from; p != path.end(); ++p) {
        m_length[*p] = loop;
        m_state[*p] = 2;
      }
      path.erase(from, path.end());
      tail = loop;
      return false;
    }
    m_state[pos] = 1;
    path.push_back(pos);
    return true;
  });
  while (!path.empty()) {
    const int p = path.back();
    path.pop_back();
    ++tail;
    m_length[p] = tail;
    m_state[p] = 2;
  }
  return m_length[start];
}

}  // namespace pk::chain
