#pragma once
// Keeping the mix under full scale. A synthesised clip peaks at kClipPeak at most (its parts
// are scaled down together rather than clipped), and voices that play at once share one
// budget: when their peaks, each at its volume, add up to more than full scale, every voice
// plays at the same fraction of its volume, so a burst of hits gets quieter instead of
// clipping and a lone sound keeps its level.
#include <array>
#include <cstddef>

namespace engine {

inline constexpr float kClipPeak = 0.8f;

template <std::size_t N>
class VoiceBudget {
 public:
  // peak × volume of the voice in the slot.
  void Set(std::size_t slot, float loudness) {
    if (slot < N) m_loudness[slot] = loudness > 0 ? loudness : 0;
  }
  void Clear(std::size_t slot) { Set(slot, 0); }
  void ClearAll() { m_loudness.fill(0); }
  // The factor every voice's volume is multiplied by: 1 while the voices fit (a hair under
  // the exact share once they do not, so rounding never lands on full scale).
  float Scale() const {
    float sum = 0;
    for (float l : m_loudness) sum += l;
    return sum > 1 ? 0.999f / sum : 1;
  }

 private:
  std::array<float, N> m_loudness{};
};

}  // namespace engine
