// The unit's records (fixed and variable parameters, measurement setup, test
// data, device information): whatever the bytes, a record that decodes
// encodes to bytes that decode to the same record (encoding is stable), and
// a record of the wrong length is refused.

#include <cstring>
#include <vector>

#include "FuzzTarget.h"
#include "device/RzRecords.h"

namespace {

template <class R, class... EncodeArgs>
void RoundTrip(const uint8_t* data, size_t size, size_t recSize, EncodeArgs... args) {
  const auto first = R::Decode(data, size);
  if (!first) return;
  std::vector<uint8_t> a(recSize + 8, 0xA5), b(recSize + 8, 0x5A);
  first->Encode(a.data(), args...);
  const auto second = R::Decode(a.data(), recSize);
  FUZZ_CHECK(second.has_value());
  second->Encode(b.data(), args...);
  FUZZ_CHECK(std::memcmp(a.data(), b.data(), recSize) == 0);
  // Nothing is written past the record.
  FUZZ_CHECK(a[recSize] == 0xA5 && b[recSize] == 0x5A);
}

}  // namespace

RV_FUZZ_TARGET(unit_records) {
  // The first byte picks the record; the rest is offered at its own length
  // and at the record's length.
  if (size == 0) return 0;
  const uint8_t pick = data[0] % 5;
  const uint8_t* p = data + 1;
  const size_t n = size - 1;
  std::vector<uint8_t> padded(p, p + n);
  auto at = [&](size_t len) {
    padded.resize(len > padded.size() ? len : padded.size(), 0);
    return padded.data();
  };
  switch (pick) {
    case 0:
      RoundTrip<TFixPar>(p, n, TFixPar::kSize);
      RoundTrip<TFixPar>(at(TFixPar::kSize), TFixPar::kSize, TFixPar::kSize);
      FUZZ_CHECK(n == TFixPar::kSize || !TFixPar::Decode(p, n));
      break;
    case 1:
      RoundTrip<TVarPar>(p, n, TVarPar::kSize);
      RoundTrip<TVarPar>(at(TVarPar::kSize), TVarPar::kSize, TVarPar::kSize);
      break;
    case 2:
      RoundTrip<TMeaStp>(p, n, TMeaStp::kSize);
      RoundTrip<TMeaStp>(at(TMeaStp::kSize), TMeaStp::kSize, TMeaStp::kSize);
      break;
    case 3:
      RoundTrip<TTestData>(at(TTestData::kSize), TTestData::kSize, TTestData::kSize, true);
      RoundTrip<TTestData>(at(TTestData::kDeviceSize), TTestData::kDeviceSize,
                           TTestData::kDeviceSize, false);
      break;
    default:
      RoundTrip<TDevInfo>(p, n, TDevInfo::kSize);
      RoundTrip<TDevInfo>(at(TDevInfo::kSize), TDevInfo::kSize, TDevInfo::kSize);
      break;
  }
  return 0;
}
