// Little-endian int32 fields of the wire records, requests and replies alike.
#ifndef WYNJNI_WIRE_LITTLE_ENDIAN_H_
#define WYNJNI_WIRE_LITTLE_ENDIAN_H_

#include <cstdint>
#include <cstring>

namespace wyn {

// The int32 at p, whatever the host's byte order and alignment rules.
inline int32_t LoadInt32LE(const uint8_t* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  int32_t out;
  std::memcpy(&out, &v, sizeof out);
  return out;
}

// The eight bytes at p as one little-endian word: the byte at p is its
// lowest. One load where the host is little-endian.
inline uint64_t LoadUint64LE(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap64(v);
#endif
  return v;
}

inline void StoreInt32LE(uint8_t* p, int32_t value) {
  uint32_t v;
  std::memcpy(&v, &value, sizeof v);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace wyn

#endif  // WYNJNI_WIRE_LITTLE_ENDIAN_H_
