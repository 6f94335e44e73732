#pragma once

// The tuner description keys, named once. One list, in the order the keys are
// written, gives each key with its field, limits and the fallback of a bad
// value; it serves both sides:
//   - the line reader of the tuner setup text (.tns) and of the setup files
//     (TTunerModel::TU_MdlAnalyzIni): one key line at a time, the key matched
//     without regard to case, indices taken from the key's tail;
//   - the writer of the model window's section (WriteTunerKeys): every key in
//     its setup spelling, in list order.
// Keys kept from older description texts (another name for a field, the pole
// form of the stub model) are read and never written.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "device/TunerImage.h"
#include "device/TunerState.h"

class IniFile;
class TTunerModel;

namespace tunerkeys {

inline constexpr int32_t kNoMax = std::numeric_limits<int32_t>::max();
inline constexpr int32_t kNoMin = -kNoMax;

// What a bad or out-of-range value gives: a fixed value, or (Keep) the value
// the field has; either is limited to the key's range.
template <class V>
struct TFallback {
  bool Keep = true;
  V Value{};
};
template <class V>
TFallback<V> Bad(V Value) {
  return {false, Value};
}
inline constexpr TFallback<int32_t> Keep{};
inline constexpr TFallback<double> KeepReal{};

// The usable stub insertion's key.
inline constexpr const char* kMaxInsertKey = "MaxInsert_mm";
// Its value: the text as a real ("," read as "."), 2.0 when it is no number,
// without its sign.
double InsertionMm(const std::string& Text);

// The list. K is the visitor (the line reader or the writer); the image,
// state and model are const for the writer, whose visitor never calls a
// setter (they are generic lambdas, compiled only where they are called).
//   k.Text(name, get, set)
//   k.Int(name, lo, hi, fallback, get, set)
//   k.Real(name, lo, hi, fallback, get, set)
//   k.Int1(prefix, index lo, index hi, lo, hi, fallback, get(n), set(n, v))
//   k.Real2(prefix, i lo, i hi, j lo, j hi, lo, hi, fallback, written(i, j),
//           get(i, j), set(i, j, v))
//   k.Apply(name, apply(value text))     read only: a rule of its own
// and `if constexpr (K::kReads)` around the keys that are only read. Setters take the value
// unconverted (so that the writer never compiles them).
template <class K, class Image, class State, class Model>
void TunerKeyList(K& k, Image& im, State& st, Model& m) {
// A field of the image by its accessor pair (F and SetF). The value reaches
// the setter as it was read, already within the key's range.
#define RV_IMAGE_FIELD(F) [&] { return im.F(); }, [&](auto v) { im.Set##F(v); }
  k.Text("TuManuf", RV_IMAGE_FIELD(TuManuf));
  k.Text("TuNick", RV_IMAGE_FIELD(TuNick));
  k.Text("TuModel", RV_IMAGE_FIELD(TuModel));
  k.Text("TuIntMdl", RV_IMAGE_FIELD(TuIntMdl));
  k.Int("ModelNo", 0, 255, Bad(0), RV_IMAGE_FIELD(ModelNo));
  k.Int("ModifNo", 0, 255, Bad(0), RV_IMAGE_FIELD(ModifNo));
  k.Int("SerNum", 0, 65535, Bad(0), RV_IMAGE_FIELD(SerNum));
  k.Int("WgA_um", 1, 1000000, Keep, RV_IMAGE_FIELD(WgA_um));
  k.Int("WgB_um", 1, 1000000, Keep, RV_IMAGE_FIELD(WgB_um));
  k.Int("FnominKHz", 1, 100000000, Keep, RV_IMAGE_FIELD(FnominKHz));
  k.Int("CellType", 0, 255, Bad(0), RV_IMAGE_FIELD(CellType));
  k.Int("Ltot_um", 1, 10000000, Keep, RV_IMAGE_FIELD(Ltot_um));
  k.Int("Lref_um", -10000000, 10000000, Keep, RV_IMAGE_FIELD(Lref_um));
  if constexpr (K::kReads) k.Int("LCal_um", -10000000, 10000000, Keep, RV_IMAGE_FIELD(Lref_um));
  k.Int1("StubDist", 1, 3, 0, 10000000, Keep, [&](int n) { return im.StubDist(n); },
         [&](int n, auto v) { im.SetStubDist(n, v); });
  k.Text("MotManuf", RV_IMAGE_FIELD(MotManuf));
  k.Text("MotModel", RV_IMAGE_FIELD(MotModel));
  k.Int("MaxSteps", 10, 65535, Bad(5000), RV_IMAGE_FIELD(MaxSteps));
  k.Real("MmPerStep", 0.000001, 10.0, KeepReal, RV_IMAGE_FIELD(MmPerStep));
  k.Int("MaxRstSteps", 100, 65535, Bad(6000), RV_IMAGE_FIELD(MaxRstSteps));
  k.Int("InRate", 500, 65535, Bad(3000), RV_IMAGE_FIELD(InRate));
  k.Int("OutRate", 500, 65535, Bad(3000), RV_IMAGE_FIELD(OutRate));
  k.Int("Ramp", 0, 65535, Keep, RV_IMAGE_FIELD(Ramp));
  k.Int("MinRate", 10, 65535, Bad(500), RV_IMAGE_FIELD(MinRate));
  k.Int1("Nzero", 1, 3, 0, 1000, Keep, [&](int n) { return im.Nzero(n); },
         [&](int n, auto v) { im.SetNzero(n, v); });
  k.Int("RstAddIn", 0, 1000, Bad(5), RV_IMAGE_FIELD(RstAddIn));
  k.Int("RstAddOut", 0, 1000, Bad(5), RV_IMAGE_FIELD(RstAddOut));
  k.Int("RstRate", 10, 65535, Bad(800), RV_IMAGE_FIELD(RstRate));
  k.Int("StubDia_um", 1, 1000000, Keep, RV_IMAGE_FIELD(StubDia_um));
  k.Int("StubRe_um", 1, 1000000, Keep, RV_IMAGE_FIELD(StubRe_um));
  k.Int("StubZeroExt_um", -1000000, 1000000, Bad(0), RV_IMAGE_FIELD(StubZeroExt_um));
  k.Text("StubChokeInfo", RV_IMAGE_FIELD(StubChokeInfo));
  k.Int("ShortWgA_um", 1, 1000000, Keep, RV_IMAGE_FIELD(ShortWgA_um));
  k.Int("ShortWgB_um", 1, 1000000, Keep, RV_IMAGE_FIELD(ShortWgB_um));
  k.Int("Ls_pH", kNoMin, kNoMax, Keep, RV_IMAGE_FIELD(Ls_pH));
  k.Text("AddInfo", RV_IMAGE_FIELD(AddInfo));
#undef RV_IMAGE_FIELD
  // The two polynomials of the stub model: the highest insertion power, the
  // degree of each power's frequency polynomial, and the coefficients of the
  // powers and degrees in use (all rows and degrees are read).
  for (int p = 1; p <= 2; ++p) {
    const std::string par = p == 1 ? "Par1" : "Par2";
    k.Int(par + "Nh", 0, kPolyRows - 1, Bad(0), [&] { return im.PolyNh(p); },
          [&](auto v) { im.SetPolyNh(p, v); });
    k.Int1(par + "Nf", 0, kPolyRows - 1, 0, kPolyCols - 1, Bad(0),
           [&](int i) { return im.PolyNf(p, i); },
           [&](int i, auto v) { im.SetPolyNf(p, i, v); });
    k.Real2(
        par + "Coef", 0, kPolyRows - 1, 0, kPolyCols - 1, -1e39, 1e39, Bad(0.0),
        [&](int i, int j) {
          return i <= std::clamp<int>(im.PolyNh(p), 0, kPolyRows - 1) &&
                 j <= std::clamp<int>(im.PolyNf(p, i), 0, kPolyCols - 1);
        },
        [&](int i, int j) { return im.PolyCoef(p, i, j); },
        [&](int i, int j, auto v) { im.SetPolyCoef(p, i, j, v); });
  }
  if constexpr (K::kReads) {
    // The pole form of older texts (X polynomial 1, B polynomial 2): powers
    // from 1, no constant term in the insertion.
    for (int p = 1; p <= 2; ++p) {
      const char form = p == 1 ? 'X' : 'B';
      k.Int(std::string("Nh") + form, 1, 4, Bad(1), [&] { return im.PolyNh(p); },
            [&](auto v) {
              im.SetPolyNh(p, v);
              for (int j = 0; j < kPolyCols; ++j) im.SetPolyCoef(p, 0, j, 0.0);
            });
      k.Int1(std::string("Nf") + form, 1, 4, 0, 3, Bad(0), [&](int i) { return im.PolyNf(p, i); },
             [&](int i, auto v) { im.SetPolyNf(p, i, v); });
      k.Real2(
          std::string("Pole") + form, 1, 4, 0, 3, -1e39, 1e39, Bad(0.0),
          [](int, int) { return false; }, [&](int i, int j) { return im.PolyCoef(p, i, j); },
          [&](int i, int j, auto v) { im.SetPolyCoef(p, i, j, v); });
    }
  }
  // The autotune limits of the tuner state (16 bits: a larger value stops at
  // 65535).
  auto limit16 = [](auto v) { return static_cast<uint16_t>(std::clamp<int32_t>(v, 0, 65535)); };
  k.Int("MaxIter", 1, kNoMax, Bad(100), [&] { return st.MaxIter; },
        [&](auto v) { st.MaxIter = limit16(v); });
  k.Int("Breakup", 5, kNoMax, Bad(30), [&] { return st.Breakup; },
        [&](auto v) { st.Breakup = limit16(v); });
  k.Int("MinStep", 1, kNoMax, Bad(2), [&] { return st.MinStep; },
        [&](auto v) { st.MinStep = limit16(v); });
  // The model window's limits.
  k.Int("MaxMag_mU", 0, 1000, Bad(1000), [&] { return m.MaxMag_mU; },
        [&](auto v) { m.MaxMag_mU = limit16(v); });
  // The usable insertion: written by the model window ahead of its own keys
  // (only when set), read here with the description.
  if constexpr (K::kReads)
    k.Apply(kMaxInsertKey, [&](const std::string& s) { m.UserMax_mm = InsertionMm(s); });
}

}  // namespace tunerkeys

// Applies one key line (the key as written, the value without its comment
// and trimmed) to the image, the tuner state and the model's limits; unknown
// keys, bad indices and malformed keys are ignored, bad values take the key's
// fallback.
void ApplyTunerKey(TTunerImage& Img, TTunerState& State, TTunerModel& Model,
                   const std::string& Key, const std::string& Value);

// Writes the description keys in their setup spelling into Section: every
// field of the description, the coefficients of the rows and degrees in use,
// the autotune limits and the largest magnitude to match.
void WriteTunerKeys(IniFile& Ini, const std::string& Section, const TTunerImage& Img,
                    const TTunerState& State, const TTunerModel& Model);
