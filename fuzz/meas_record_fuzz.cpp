// Measurement records: any 31 bytes decode without harm; a record the
// encoder builds from the input decodes to the values it was built from.

#include <cmath>
#include <cstring>

#include "FuzzTarget.h"
#include "device/MeasRecordEncode.h"
#include "device/RzWin.h"
#include "platform/BuildKind.h"

namespace {

struct Reader {
  const uint8_t* p;
  size_t n;
  template <class T>
  T Get() {
    T v{};
    const size_t k = n < sizeof v ? n : sizeof v;
    std::memcpy(&v, p, k);
    p += k;
    n -= k;
    return v;
  }
};

}  // namespace

RV_FUZZ_TARGET(meas_record) {
  SetBuildKind(BuildKind::Device);
  static TRzWin* rz = [] {
    auto* r = new TRzWin;
    r->LoadDefaults();
    return r;
  }();

  // Raw bytes as a unit might send them.
  TMerObjekt raw{};
  std::memcpy(raw.data(), data, size < raw.size() ? size : raw.size());
  THresults any;
  if (rz->DekodMerData(raw, any, false) && any.je_rz) {
    FUZZ_CHECK(std::fabs(any.Temp) <= 3276.8);
    FUZZ_CHECK(std::isfinite(any.Pinc) && any.Pinc >= 0);
  }

  // The same input as the values of a record.
  Reader in{data, size};
  TMerValues v;
  v.Status = in.Get<uint8_t>() & 0x57;  // sample marker, device data, tuner, reflected power
  if ((v.Status & 0x14) == 0) v.Status |= 0x04;  // a record carries a block
  v.ErrByte = in.Get<uint8_t>() & 0x1F;  // valid data, the frequency its own
  v.PincMant = in.Get<uint16_t>();
  v.PincExp = static_cast<uint8_t>(in.Get<uint8_t>() % 18);
  v.Temp10 = in.Get<int16_t>();
  v.PrflExp = static_cast<uint8_t>(in.Get<uint8_t>() % 18);
  v.RhoMRe = in.Get<int16_t>();
  v.RhoMIm = in.Get<int16_t>();
  v.Fre = in.Get<int32_t>();
  v.RhoZRe = in.Get<int16_t>();
  v.RhoZIm = in.Get<int16_t>();
  v.SampleIndex = in.Get<uint16_t>();
  v.PrflMant = in.Get<uint16_t>();
  for (auto& s : v.StubPos) s = in.Get<int16_t>();
  v.MotStat1 = in.Get<uint8_t>();
  v.MotStat2 = in.Get<uint8_t>();
  TMerObjekt mo;
  const int len = EncodeMerData(v, mo);
  FUZZ_CHECK(len > 0 && len <= kMerObjektSize);
  THresults r;
  const bool ok = rz->DekodMerData(mo, r, false);
  FUZZ_CHECK(ok);
  FUZZ_CHECK(r.je_rz == ((v.Status & 0x04) != 0));
  FUZZ_CHECK(r.su_mot == ((v.Status & 0x10) != 0));
  if (r.je_rz) {
    FUZZ_CHECK(r.ErrByte == v.ErrByte);
    FUZZ_CHECK(r.Fre == v.Fre);
    FUZZ_CHECK(r.Temp == v.Temp10 / 10.0);
    const double pinc = v.PincMant * std::pow(10.0, v.PincExp - 10);
    FUZZ_CHECK(std::fabs(r.Pinc - pinc) <= 1e-12 * pinc);
    FUZZ_CHECK(r.je_jx == ((v.Status & 0x03) != 0));
    if (r.je_jx) FUZZ_CHECK(r.jx == v.SampleIndex);
  }
  return 0;
}
