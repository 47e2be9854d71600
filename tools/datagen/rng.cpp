/*
 * Produces repeatable random numbers from one seed. Every draw goes through Next, which advances
 * the shared state, so adding or removing a draw changes all later ones.
 */
#include "tools/datagen/rng.h"

namespace datagen {

uint64_t Mix64(uint64_t value) {
  value += 0x9E3779B97F4A7C15ull;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  return value ^ (value >> 31);
}

Rng::Rng(uint64_t seed) : seed_(seed) {
  uint64_t s = seed;
  for (uint64_t& word : state_) {
    s += 0x9E3779B97F4A7C15ull;
    word = Mix64(s);
  }
}

static uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t Rng::Next() {
  const uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
  const uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 45);
  return result;
}

// The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53 and never 1.
double Rng::Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

double Rng::Range(double low, double high) { return low + (high - low) * Unit(); }

int Rng::Int(int count) {
  // This case returns without advancing the state.
  if (count < 1) return 0;
  return static_cast<int>(Next() % static_cast<uint64_t>(count));
}

bool Rng::Chance(double probability) { return Unit() < probability; }

// Uses the stored seed, not the state, so earlier draws don't affect the fork.
Rng Rng::Fork(uint64_t salt) const { return Rng(Mix64(seed_ ^ Mix64(salt))); }

}  // namespace datagen
