#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Numbers at any byte position: little-endian, as the unit stores and sends
// its records, and big-endian for the few fields and short command replies
// sent high byte first. On a host of the same order the bytes are the
// number's own; otherwise they are assembled byte by byte. The programs' only
// byte-order code.
namespace byteorder {

// A number of the byte order Order at p.
template <typename T, std::endian Order>
inline T Get(const uint8_t* p) {
  std::array<uint8_t, sizeof(T)> b;
  if constexpr (std::endian::native == Order) {
    std::memcpy(b.data(), p, sizeof(T));
  } else {
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = p[sizeof(T) - 1 - i];
  }
  return std::bit_cast<T>(b);
}

// v in the byte order Order at p.
template <typename T, std::endian Order>
inline void Put(uint8_t* p, T v) {
  const auto b = std::bit_cast<std::array<uint8_t, sizeof(T)>>(v);
  if constexpr (std::endian::native == Order) {
    std::memcpy(p, b.data(), sizeof(T));
  } else {
    for (size_t i = 0; i < sizeof(T); ++i) p[i] = b[sizeof(T) - 1 - i];
  }
}

template <typename T>
inline T GetLE(const uint8_t* p) {
  return Get<T, std::endian::little>(p);
}
template <typename T>
inline void PutLE(uint8_t* p, T v) {
  Put<T, std::endian::little>(p, v);
}
template <typename T>
inline T GetBE(const uint8_t* p) {
  return Get<T, std::endian::big>(p);
}
template <typename T>
inline void PutBE(uint8_t* p, T v) {
  Put<T, std::endian::big>(p, v);
}

}  // namespace byteorder
