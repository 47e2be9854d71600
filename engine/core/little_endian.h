#pragma once
// Little-endian field reads from a byte buffer whose bounds the caller has checked.

#include <cstddef>
#include <cstdint>

// The unsigned 16-bit value at bytes[offset].
inline std::uint16_t ReadU16(const std::uint8_t* bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// The unsigned 32-bit value at bytes[offset].
inline std::uint32_t ReadU32(const std::uint8_t* bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) |
         (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
         (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}
