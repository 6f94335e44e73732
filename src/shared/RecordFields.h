#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "shared/ByteOrder.h"

// One field list for a binary record. A record names its fields once, in the
// order they lie, packed, in a static function template that takes a field
// visitor; Self is the record or the const record:
//
//   template <class Self, class Fields>
//   static void FieldList(Self& r, Fields& f) {
//     f(r.Waveform, r.Span,     // numbers: their own size, little-endian
//       Text(r.Name),           // short string: length byte, 32 characters
//       BigEndian(r.Mant),      // a number sent high byte first
//       r.Spare);               // arrays: element after element
//   }
//
// The same list decodes (TFieldDecoder), encodes (TFieldEncoder) and measures
// (TFieldSizer) the record; a bool is one byte (0 / 1, any other byte reads
// true). The byte order is ByteOrder.h's.
namespace recfields {

inline constexpr size_t kShortStrChars = 32;

// A short string field: a length byte (limited to Chars on reading), then
// room for Chars characters, the unused room zero.
template <class S>
struct TText {
  S& Str;
  size_t Chars;
};
template <class S>
TText<S> Text(S& s, size_t chars = kShortStrChars) {
  return {s, chars};
}

// A number field sent high byte first.
template <class N>
struct TBigEndian {
  N& Value;
};
template <class N>
TBigEndian<N> BigEndian(N& v) {
  return {v};
}

template <class T>
struct TIsStdArray : std::false_type {};
template <class T, size_t N>
struct TIsStdArray<std::array<T, N>> : std::true_type {};
template <class T>
struct TIsText : std::false_type {};
template <class S>
struct TIsText<TText<S>> : std::true_type {};
template <class T>
struct TIsBigEndian : std::false_type {};
template <class N>
struct TIsBigEndian<TBigEndian<N>> : std::true_type {};

// Arrays of bytes are copied whole.
template <class T>
struct TIsByteArray : std::false_type {};
template <class T, size_t N>
struct TIsByteArray<std::array<T, N>>
    : std::bool_constant<sizeof(T) == 1 && std::is_integral_v<T> && !std::is_same_v<T, bool>> {};
template <class T>
inline constexpr bool kIsByteArray = TIsByteArray<T>::value;

enum class TFieldDir { Decode, Encode, Size };

// Walks a field list: decodes from, encodes into or only counts the bytes.
template <TFieldDir Dir>
class TFieldCoder {
  using TPtr = std::conditional_t<Dir == TFieldDir::Decode, const uint8_t*, uint8_t*>;

 public:
  explicit TFieldCoder(TPtr p = nullptr) : p_(p) {}

  template <class... T>
  void operator()(T&&... v) {
    (Field(v), ...);
  }
  size_t Offset() const { return o_; }

 private:
  template <class T>
  void Field(T& v) {
    using U = std::remove_const_t<T>;
    if constexpr (TIsText<U>::value) {
      Text(v.Str, v.Chars);
    } else if constexpr (TIsBigEndian<U>::value) {
      using N = std::remove_const_t<std::remove_reference_t<decltype(v.Value)>>;
      if constexpr (Dir == TFieldDir::Decode) v.Value = byteorder::GetBE<N>(p_ + o_);
      if constexpr (Dir == TFieldDir::Encode) byteorder::PutBE(p_ + o_, v.Value);
      o_ += sizeof(N);
    } else if constexpr (TIsByteArray<U>::value) {
      Bytes(v.data(), v.size());
    } else if constexpr (TIsStdArray<U>::value) {
      for (auto& e : v) Field(e);
    } else if constexpr (std::is_same_v<U, bool>) {
      if constexpr (Dir == TFieldDir::Decode) v = p_[o_] != 0;
      if constexpr (Dir == TFieldDir::Encode) p_[o_] = v ? 1 : 0;
      ++o_;
    } else {
      static_assert(std::is_arithmetic_v<U>, "a field is a number, a bool, an array or a text");
      if constexpr (Dir == TFieldDir::Decode) v = byteorder::GetLE<U>(p_ + o_);
      if constexpr (Dir == TFieldDir::Encode) byteorder::PutLE(p_ + o_, v);
      o_ += sizeof(U);
    }
  }
  template <class S>
  void Text(S& s, size_t chars) {
    if constexpr (Dir == TFieldDir::Decode) {
      const size_t len = std::min<size_t>(p_[o_], chars);
      s.assign(reinterpret_cast<const char*>(p_ + o_ + 1), len);
    } else if constexpr (Dir == TFieldDir::Encode) {
      const size_t len = std::min(s.size(), chars);
      std::memset(p_ + o_, 0, chars + 1);
      p_[o_] = static_cast<uint8_t>(len);
      std::memcpy(p_ + o_ + 1, s.data(), len);
    }
    o_ += chars + 1;
  }
  template <class B>
  void Bytes(B* b, size_t n) {
    if constexpr (Dir == TFieldDir::Decode) std::memcpy(b, p_ + o_, n);
    if constexpr (Dir == TFieldDir::Encode) std::memcpy(p_ + o_, b, n);
    o_ += n;
  }

  TPtr p_;
  size_t o_ = 0;
};

using TFieldDecoder = TFieldCoder<TFieldDir::Decode>;
using TFieldEncoder = TFieldCoder<TFieldDir::Encode>;
using TFieldSizer = TFieldCoder<TFieldDir::Size>;

// The record R decoded from / encoded into p by its field list; Encode
// returns the byte count. Extra arguments go to the list.
template <class R, class... A>
R DecodeFields(const uint8_t* p, A... a) {
  R r;
  TFieldDecoder f(p);
  R::FieldList(r, f, a...);
  return r;
}
template <class R, class... A>
size_t EncodeFields(const R& r, uint8_t* p, A... a) {
  TFieldEncoder f(p);
  R::FieldList(r, f, a...);
  return f.Offset();
}
template <class R, class... A>
size_t FieldsSize(A... a) {
  const R r{};
  TFieldSizer f;
  R::FieldList(r, f, a...);
  return f.Offset();
}

}  // namespace recfields
