#include "device/MeasRecordEncode.h"

#include <cmath>

#include "device/RzRecords.h"
#include "shared/Numeric.h"

int EncodeMerData(const TMerValues& v, TMerObjekt& Mo) {
  using namespace rzbytes;
  Mo.fill(0);
  uint8_t* p = Mo.data();
  int k = 0;
  p[k++] = v.Status;
  if (v.Status & MerStat::DevData) {
    p[1] = v.ErrByte;
    p[2] = static_cast<uint8_t>(v.PincMant >> 8);  // high byte first
    p[3] = static_cast<uint8_t>(v.PincMant & 0xFF);
    p[4] = v.PincExp;
    PutI16(p + 5, v.Temp10);
    p[7] = v.PrflExp;
    PutI16(p + 8, v.RhoMRe);
    PutI16(p + 10, v.RhoMIm);
    PutI32(p + 12, v.Fre);
    PutI16(p + 16, v.RhoZRe);
    PutI16(p + 18, v.RhoZIm);
    k = 20;
    if ((v.Status & MerStat::SampleMask) != 0) {
      PutU16(p + k, v.SampleIndex);
      k += 2;
    } else if (v.Status & MerStat::PwrRefl) {
      PutU16(p + k, v.PrflMant);
      k += 2;
    }
  }
  if (v.Status & MerStat::Tuner) {
    for (int16_t pos : v.StubPos) {
      PutI16(p + k, pos);
      k += 2;
    }
    p[k++] = v.MotStat1;
    p[k++] = v.MotStat2;
  }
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
