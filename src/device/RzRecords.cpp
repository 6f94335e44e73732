#include "device/RzRecords.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace rzbytes {

std::string GetShortStr(const uint8_t* p, size_t chars) {
  size_t len = std::min<size_t>(p[0], chars);
  return std::string(reinterpret_cast<const char*>(p + 1), len);
}

void PutShortStr(uint8_t* p, const std::string& s, size_t chars) {
  size_t len = std::min(s.size(), chars);
  std::memset(p, 0, chars + 1);
  p[0] = static_cast<uint8_t>(len);
  std::memcpy(p + 1, s.data(), len);
}

}  // namespace rzbytes

using namespace rzbytes;

// ---- TFixPar ---------------------------------------------------------------

std::optional<TFixPar> TFixPar::Decode(const uint8_t* p, size_t n) {
  if (p == nullptr || n != kSize) return std::nullopt;
  TFixPar f;
  f.MemVer = p[0];
  f.Manuf = GetShortStr(p + 1);
  f.Nickname = GetShortStr(p + 34);
  f.MdlNme = GetShortStr(p + 67);
  f.IntMdl = GetShortStr(p + 100);
  f.ModelNo = p[133];
  f.ModifNo = p[134];
  f.SerNum = GetU16(p + 135);
  f.WgA_um = GetI32(p + 137);
  f.WgB_um = GetI32(p + 141);
  f.FnominKHz = GetI32(p + 145);
  f.IsCoax = p[149];
  f.IsDaq_Dummy = p[150];
  f.IsTuner = p[151];
  f.Divider = GetU16(p + 152);
  f.Fclk_Hz = GetI32(p + 154);
  f.TmpMin = GetI16(p + 158);
  f.TmpMax = GetI16(p + 160);
  f.FmaxSmpl = GetI32(p + 162);
  f.RuvModulBit = p[166];
  f.TrgDigIn = p[167];
  f.TempChnl = p[168];
  f.TempRng = p[169];
  std::copy(p + 170, p + 175, f.KodId.begin());
  std::copy(p + 175, p + 195, f.UnitBytes.begin());
  return f;
}

void TFixPar::Encode(uint8_t* out) const {
  out[0] = MemVer;
  PutShortStr(out + 1, Manuf);
  PutShortStr(out + 34, Nickname);
  PutShortStr(out + 67, MdlNme);
  PutShortStr(out + 100, IntMdl);
  out[133] = ModelNo;
  out[134] = ModifNo;
  PutU16(out + 135, SerNum);
  PutI32(out + 137, WgA_um);
  PutI32(out + 141, WgB_um);
  PutI32(out + 145, FnominKHz);
  out[149] = IsCoax;
  out[150] = IsDaq_Dummy;
  out[151] = IsTuner;
  PutU16(out + 152, Divider);
  PutI32(out + 154, Fclk_Hz);
  PutI16(out + 158, TmpMin);
  PutI16(out + 160, TmpMax);
  PutI32(out + 162, FmaxSmpl);
  out[166] = RuvModulBit;
  out[167] = TrgDigIn;
  out[168] = TempChnl;
  out[169] = TempRng;
  std::copy(KodId.begin(), KodId.end(), out + 170);
  std::copy(UnitBytes.begin(), UnitBytes.end(), out + 175);
}

// ---- TVarPar ---------------------------------------------------------------

std::optional<TVarPar> TVarPar::Decode(const uint8_t* p, size_t n) {
  if (p == nullptr || n != kSize) return std::nullopt;
  TVarPar v;
  v.Waveform = p[0];
  v.FdeltaMHz = GetU16(p + 1);
  v.FsubstKHz = GetI32(p + 3);
  v.IsCntOn = p[7];
  v.Vrpt = GetU16(p + 8);
  v.Trpt = GetU16(p + 10);
  v.TrgMeth_AccLvl = GetU16(p + 12);
  v.TcountCw = GetI32(p + 14);
  v.MinMaxTrgLvl = p[18];
  v.AutoRun = p[19];
  v.FsamplCw = GetI32(p + 20);
  return v;
}

void TVarPar::Encode(uint8_t* out) const {
  out[0] = Waveform;
  PutU16(out + 1, FdeltaMHz);
  PutI32(out + 3, FsubstKHz);
  out[7] = IsCntOn;
  PutU16(out + 8, Vrpt);
  PutU16(out + 10, Trpt);
  PutU16(out + 12, TrgMeth_AccLvl);
  PutI32(out + 14, TcountCw);
  out[18] = MinMaxTrgLvl;
  out[19] = AutoRun;
  PutI32(out + 20, FsamplCw);
}

// ---- TMeaStp ---------------------------------------------------------------

std::optional<TMeaStp> TMeaStp::Decode(const uint8_t* p, size_t n) {
  if (p == nullptr || n != kSize) return std::nullopt;
  TMeaStp m;
  m.OnPeriod_ms = GetU16(p + 0);
  m.OfsPeriod_s = GetU16(p + 2);
  m.FPeriod_ms = GetU16(p + 4);
  m.TPeriod_s = GetU16(p + 6);
  m.TxPeriod_ms = GetU16(p + 8);
  m.TxMask = p[10];
  m.OnRnge = static_cast<int8_t>(p[11]);
  m.OfsRnge = static_cast<int8_t>(p[12]);
  m.OfsEqualOn = p[13] != 0;
  m.AkoOnOff = p[14];
  return m;
}

void TMeaStp::Encode(uint8_t* out) const {
  PutU16(out + 0, OnPeriod_ms);
  PutU16(out + 2, OfsPeriod_s);
  PutU16(out + 4, FPeriod_ms);
  PutU16(out + 6, TPeriod_s);
  PutU16(out + 8, TxPeriod_ms);
  out[10] = TxMask;
  out[11] = static_cast<uint8_t>(OnRnge);
  out[12] = static_cast<uint8_t>(OfsRnge);
  out[13] = OfsEqualOn ? 1 : 0;
  out[14] = AkoOnOff;
}

// ---- TTestData -------------------------------------------------------------

std::optional<TTestData> TTestData::Decode(const uint8_t* p, size_t n) {
  if (p == nullptr || (n != kSize && n != kDeviceSize)) return std::nullopt;
  const bool withMotors = n == kSize;
  TTestData t;
  size_t o = 0;
  for (double& d : t.Vn) d = GetF64(p + o), o += 8;
  for (double& d : t.Vk) d = GetF64(p + o), o += 8;
  for (double* d : {&t.Vt, &t.F, &t.Rre, &t.Rim, &t.Rzre, &t.Rzim, &t.Pi, &t.Pr}) {
    *d = GetF64(p + o);
    o += 8;
  }
  t.T01 = GetI16(p + o), o += 2;
  t.ismpl = GetI32(p + o), o += 4;
  t.ErrB = p[o++];
  t.StatB = p[o++];
  t.ErrB2 = p[o++];
  if (withMotors) {
    t.MstatB = p[o++];
    t.MerrB = p[o++];
    for (int16_t& m : t.Mpos) m = GetI16(p + o), o += 2;
  }
  t.Csum = GetI32(p + o);
  return t;
}

size_t TTestData::Encode(uint8_t* out, bool withMotors) const {
  size_t o = 0;
  for (double d : Vn) PutF64(out + o, d), o += 8;
  for (double d : Vk) PutF64(out + o, d), o += 8;
  for (double d : {Vt, F, Rre, Rim, Rzre, Rzim, Pi, Pr}) PutF64(out + o, d), o += 8;
  PutI16(out + o, T01), o += 2;
  PutI32(out + o, ismpl), o += 4;
  out[o++] = ErrB;
  out[o++] = StatB;
  out[o++] = ErrB2;
  if (withMotors) {
    out[o++] = MstatB;
    out[o++] = MerrB;
    for (int16_t m : Mpos) PutI16(out + o, m), o += 2;
  }
  PutI32(out + o, Csum), o += 4;
  return o;
}

// ---- TDevInfo --------------------------------------------------------------

std::optional<TDevInfo> TDevInfo::Decode(const uint8_t* p, size_t n) {
  if (p == nullptr || n != kSize) return std::nullopt;
  TDevInfo d;
  d.DeviceName = GetShortStr(p + 0);
  d.Enabled = p[33];
  d.RngTabIdx = p[34];
  d.Range = TDaqRange::Decode(p + 35);
  for (size_t i = 0; i < d.RangeNames.size(); ++i)
    d.RangeNames[i] = GetShortStr(p + 53 + i * (kRangeNameChars + 1), kRangeNameChars);
  d.LoRange = p[125];
  d.HiRange = p[126];
  std::copy(p + 127, p + 127 + kSettingsSize, d.Settings.begin());
  std::copy(p + 199, p + 199 + kReservedSize, d.Reserved.begin());
  return d;
}

void TDevInfo::Encode(uint8_t* out) const {
  PutShortStr(out + 0, DeviceName);
  out[33] = Enabled;
  out[34] = RngTabIdx;
  Range.Encode(out + 35);
  for (size_t i = 0; i < RangeNames.size(); ++i)
    PutShortStr(out + 53 + i * (kRangeNameChars + 1), RangeNames[i], kRangeNameChars);
  out[125] = LoRange;
  out[126] = HiRange;
  std::copy(Settings.begin(), Settings.end(), out + 127);
  std::copy(Reserved.begin(), Reserved.end(), out + 199);
}

void TDevInfo::ToDaq(TDaq& dq) const {
  dq.DeviceName = DeviceName;
  dq.Enabled = Enabled;
  dq.RngTabIdx = RngTabIdx;
  dq.Range = Range;
  dq.SimSettings = Settings;
}
