/*
 * Turns readings into the integers of a raw record and serialises them: the two converters scale
 * power and reflection, and the encoder then packs the values and closes them with the checksum.
 */
#include "device/MeasRecordEncode.h"

#include <cmath>

#include "shared/Numeric.h"

int EncodeMerData(const TMerValues& v, TMerObjekt& Mo) {
  Mo.fill(0);
  uint8_t* p = Mo.data();
  int k = static_cast<int>(recfields::EncodeFields(v, p));
  uint32_t sum = 0;
  for (int i = 0; i < k; ++i) sum += p[i];
  p[k++] = static_cast<uint8_t>(sum & 0xFF);
  return k;
}

void EncodeMerPower(double P, uint16_t& Mant, uint8_t& ExpByte) {
  if (!(P > 0)) P = 0;  // negative and NaN
  P = ClampReal(0, P, 1e7);
  int e = -6;
  static constexpr double kAbove[] = {1e6, 1e5, 1e4, 1000, 100, 10, 1, 0.1, 0.01};
  for (int i = 0; i < 9; ++i) {
    // The strict comparison leaves 1e6 W at e = 2 with mantissa 10000; 1e7 W gives e = 3, also
    // 10000.
    if (P > kAbove[i]) {
      e = 3 - i;
      break;
    }
  }
  const double m = ClampReal(0, std::nearbyint(P / std::pow(10.0, e)), 10000);
  Mant = static_cast<uint16_t>(m);
  ExpByte = static_cast<uint8_t>(e + 10);
}

int16_t ReflToWord(double x) {
  return static_cast<int16_t>(RoundLimited(std::isnan(x) ? 0.0 : x * 4096, 32767));
}
