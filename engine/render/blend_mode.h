#pragma once
// The blend-mode word: depth test and write bits, one blend choice and a push bit, as
// the render device's SetBlendMode takes it, and the ten-deep stack of saved words.

#include <array>
#include <cstdint>
#include <optional>

inline constexpr int32_t BM_ZTEST = 0x4;
inline constexpr int32_t BM_ZWRITE = 0x8;
inline constexpr int32_t BM_OPAQUE = 0x400;
inline constexpr int32_t BM_ALPHA = 0x800;
inline constexpr int32_t BM_ADD = 0x1000;
inline constexpr int32_t BM_SUB = 0x2000;
inline constexpr int32_t BM_MUL = 0x4000;
inline constexpr int32_t BM_ADDMUL = 0x8000;
inline constexpr int32_t BM_PUSH = 0x40000000;

// The word every frame starts with: alpha blending with depth test and write.
inline constexpr int32_t kDefaultBlendWord = BM_ALPHA | BM_ZTEST | BM_ZWRITE;
// The word without its two top bits, as it is stored and compared.
inline constexpr int32_t kBlendWordMask = 0x3FFFFFFF;

// The blending a word asks for; factors are GpuBlend values.
struct BlendFactors {
  bool enabled = false;
  uint32_t source = 0;
  uint32_t destination = 0;
};

// The render states one word sets.
struct BlendWordStates {
  bool depthTest = false;
  bool depthWrite = false;
  std::optional<BlendFactors> blending;  // none: the blend states stay as they were
};

// What applying a word does: the first of opaque, alpha, add, sub, mul decides the
// blending, and add-mul then replaces it.
BlendWordStates DescribeBlendWord(int32_t word);

// The saved words of nested SetBlendMode pushes.
class BlendModeStack {
public:
  static constexpr int kCapacity = 10;

  // Saves a word; false (nothing saved) when the stack already holds ten.
  bool Push(int32_t word);
  // The most recently saved word, removed; none when the stack is empty.
  std::optional<int32_t> Pop();
  // Forgets every saved word.
  void Clear() { depth_ = 0; }
  // Number of saved words.
  int Depth() const { return depth_; }

private:
  std::array<int32_t, kCapacity> words_{};
  int depth_ = 0;
};
