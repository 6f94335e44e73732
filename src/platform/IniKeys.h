#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "platform/IniFile.h"

// One list for a setup section. A section names its keys once, in the order
// they are written, each with its member, limits and default, in a function
// template that takes a key visitor:
//
//   template <class Keys> void TFoo::StpKeys(Keys& k) {
//     k.Int("Points", PtsPerSwp, 1, 20001, Initial(101));
//     k.Bool("Persist", PersistBuf);
//   }
//
// The same list reads the section (TIniKeyReader: every value limited as it
// is read), writes it (TIniKeyWriter, in list order) and sets the defaults
// (TIniKeyDefaults).
//
// A key's default, when it has one:
//   Initial(v)  the defaults set v; a file without the key keeps the member.
//   Default(v)  the defaults set v, and a file without the key (or with a
//               value that does not read as one) reads as v.
//   Missing(v)  a file without the key (or with a bad value) reads as v; the
//               defaults leave the member alone.
// Without one the defaults leave the member alone and a file without the key
// keeps it.
//
// A member is a variable (an integer or enum for Int, bool, double,
// std::string) or a property made with Prop(get, set) where the value passes
// through code (a widget, a bit field, a limit applied after reading). Only
// the reader and the defaults call the setter; when the list also serves a
// const object's writer, write it as a generic lambda (`[&](auto v)`) whose
// body depends on v (pass v on unconverted), so that the writer never
// compiles it.
namespace inikeys {

inline constexpr int32_t kNoMin = std::numeric_limits<int32_t>::min();
inline constexpr int32_t kNoMax = std::numeric_limits<int32_t>::max();

enum class TDefaultKind { None, Initial, Default, Missing };

template <class V>
struct TKeyDefault {
  TDefaultKind Kind = TDefaultKind::None;
  V Value{};
};

// What a file without the key reads as: the default's value.
template <class V>
bool ReadsAs(const TKeyDefault<V>& d) {
  return d.Kind == TDefaultKind::Default || d.Kind == TDefaultKind::Missing;
}
// The defaults set the default's value.
template <class V>
bool SetsDefault(const TKeyDefault<V>& d) {
  return d.Kind == TDefaultKind::Default || d.Kind == TDefaultKind::Initial;
}

template <class G, class S>
struct TProp {
  G Get;
  S Set;
};

template <class G, class S>
TProp<G, S> Prop(G get, S set) {
  return {std::move(get), std::move(set)};
}

// Value of a member or of a property.
template <class M>
decltype(auto) GetValue(const M& m) {
  return (m);
}
template <class G, class S>
auto GetValue(const TProp<G, S>& p) {
  return p.Get();
}

template <class M, class V>
void SetValue(M& m, V&& v) {
  m = static_cast<M>(std::forward<V>(v));
}
template <class G, class S, class V>
void SetValue(TProp<G, S>& p, V&& v) {
  p.Set(std::forward<V>(v));
}

// Limits as the setup readers have always applied them: below Lo gives Lo,
// above Hi gives Hi (Lo wins when the two cross); a real that is not a number
// gives Lo.
inline int32_t Limit(int32_t Lo, int32_t V, int32_t Hi) {
  if (V < Lo) return Lo;
  if (V > Hi) return Hi;
  return V;
}
inline double Limit(double Lo, double V, double Hi) {
  if (std::isnan(V)) return Lo;
  if (V < Lo) return Lo;
  if (V > Hi) return Hi;
  return V;
}

// Reads every key of the list from one section of a file.
class TIniKeyReader {
 public:
  TIniKeyReader(const IniFile& Ini, std::string Section) : ini_(Ini), sec_(std::move(Section)) {}

  bool Reads() const { return true; }
  // Keys inside `if (k.When(present))` are in the section only when present
  // is true; the defaults set them always.
  bool When(bool present) const { return present; }

  template <class M, class D = int32_t>
  void Int(std::string_view Key, M&& m, int32_t Lo = kNoMin, int32_t Hi = kNoMax,
           TKeyDefault<D> d = {}) {
    const int32_t fallback = ReadsAs(d)
                                 ? static_cast<int32_t>(d.Value)
                                 : static_cast<int32_t>(GetValue(m));
    SetValue(m, Limit(Lo, ini_.ReadInteger(sec_, Key, fallback), Hi));
  }
  template <class M, class D = int32_t>
  void Int(std::string_view Key, M&& m, TKeyDefault<D> d) {
    Int(Key, std::forward<M>(m), kNoMin, kNoMax, d);
  }

  template <class M, class D = bool>
  void Bool(std::string_view Key, M&& m, TKeyDefault<D> d = {}) {
    const bool fallback = ReadsAs(d) ? static_cast<bool>(d.Value)
                                                          : static_cast<bool>(GetValue(m));
    SetValue(m, ini_.ReadBool(sec_, Key, fallback));
  }

  template <class M, class D = double>
  void Float(std::string_view Key, M&& m, double Lo, double Hi, TKeyDefault<D> d = {}) {
    const double fallback = ReadsAs(d) ? static_cast<double>(d.Value)
                                                            : static_cast<double>(GetValue(m));
    SetValue(m, Limit(Lo, ini_.ReadFloat(sec_, Key, fallback), Hi));
  }

  // Without a reading default a missing text key leaves the member (or the
  // property: its setter is not called) as it is.
  template <class M, class D = std::string>
  void Str(std::string_view Key, M&& m, TKeyDefault<D> d = {}) {
    if (ReadsAs(d))
      SetValue(m, ini_.ReadString(sec_, Key, std::string(d.Value)));
    else if (ini_.ValueExists(sec_, Key))
      SetValue(m, ini_.ReadString(sec_, Key, ""));
  }

 private:
  const IniFile& ini_;
  std::string sec_;
};

// Writes every key of the list into one section, in list order.
class TIniKeyWriter {
 public:
  TIniKeyWriter(IniFile& Ini, std::string Section) : ini_(Ini), sec_(std::move(Section)) {}

  bool Reads() const { return false; }
  bool When(bool present) const { return present; }

  template <class M, class D = int32_t>
  void Int(std::string_view Key, M&& m, int32_t = kNoMin, int32_t = kNoMax, TKeyDefault<D> = {}) {
    ini_.WriteInteger(sec_, Key, static_cast<int32_t>(GetValue(m)));
  }
  template <class M, class D = int32_t>
  void Int(std::string_view Key, M&& m, TKeyDefault<D>) {
    ini_.WriteInteger(sec_, Key, static_cast<int32_t>(GetValue(m)));
  }
  template <class M, class D = bool>
  void Bool(std::string_view Key, M&& m, TKeyDefault<D> = {}) {
    ini_.WriteBool(sec_, Key, static_cast<bool>(GetValue(m)));
  }
  template <class M, class D = double>
  void Float(std::string_view Key, M&& m, double, double, TKeyDefault<D> = {}) {
    ini_.WriteFloat(sec_, Key, static_cast<double>(GetValue(m)));
  }
  template <class M, class D = std::string>
  void Str(std::string_view Key, M&& m, TKeyDefault<D> = {}) {
    ini_.WriteString(sec_, Key, std::string(GetValue(m)));
  }

 private:
  IniFile& ini_;
  std::string sec_;
};

// Sets every member that has a default to it.
class TIniKeyDefaults {
 public:
  bool Reads() const { return false; }
  bool When(bool) const { return true; }

  template <class M, class D = int32_t>
  void Int(std::string_view, M&& m, int32_t = kNoMin, int32_t = kNoMax, TKeyDefault<D> d = {}) {
    if (SetsDefault(d)) SetValue(m, static_cast<int32_t>(d.Value));
  }
  template <class M, class D = int32_t>
  void Int(std::string_view Key, M&& m, TKeyDefault<D> d) {
    Int(Key, std::forward<M>(m), kNoMin, kNoMax, d);
  }
  template <class M, class D = bool>
  void Bool(std::string_view, M&& m, TKeyDefault<D> d = {}) {
    if (SetsDefault(d)) SetValue(m, static_cast<bool>(d.Value));
  }
  template <class M, class D = double>
  void Float(std::string_view, M&& m, double, double, TKeyDefault<D> d = {}) {
    if (SetsDefault(d)) SetValue(m, static_cast<double>(d.Value));
  }
  template <class M, class D = std::string>
  void Str(std::string_view, M&& m, TKeyDefault<D> d = {}) {
    if (SetsDefault(d)) SetValue(m, std::string(d.Value));
  }
};

template <class V>
TKeyDefault<V> Initial(V v) {
  return {TDefaultKind::Initial, std::move(v)};
}
inline TKeyDefault<std::string> Initial(const char* v) { return {TDefaultKind::Initial, v}; }
template <class V>
TKeyDefault<V> Default(V v) {
  return {TDefaultKind::Default, std::move(v)};
}
inline TKeyDefault<std::string> Default(const char* v) { return {TDefaultKind::Default, v}; }
template <class V>
TKeyDefault<V> Missing(V v) {
  return {TDefaultKind::Missing, std::move(v)};
}
inline TKeyDefault<std::string> Missing(const char* v) { return {TDefaultKind::Missing, v}; }

}  // namespace inikeys

using inikeys::Default;
using inikeys::Initial;
using inikeys::Missing;
using inikeys::Prop;
using inikeys::TIniKeyDefaults;
using inikeys::TIniKeyReader;
using inikeys::TIniKeyWriter;
