// The file-transfer block receiver: any bytes are checked without harm; a
// block the stand-in unit builds passes and any one changed byte fails it;
// a stream of good and damaged blocks keeps exactly the data of
// the blocks accepted, and a block refused a fourth time ends the receive.

#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "shared/FileTransfer.h"
#include "unitsim/UnitSim.h"

RV_FUZZ_TARGET(transfer_block) {
  const int32_t len = static_cast<int32_t>(size);
  CheckBlock(data, len);
  TFileInfoRec info;
  const int32_t tr = CheckTrailer(data, len, 0, info);
  FUZZ_CHECK(tr == 0 || tr == 8);
  if (size != 12) FUZZ_CHECK(tr == 8);

  // The stand-in's block of the input's bytes.
  const size_t n = size > 1018 ? 1018 : size;
  std::vector<uint8_t> block = UnitSim::MakeBlock(data, n);
  FUZZ_CHECK(CheckBlock(block.data(), static_cast<int32_t>(block.size())));
  if (size > 0) {
    std::vector<uint8_t> bad = block;
    const size_t at = (data[0] * 131u + size) % bad.size();
    bad[at] ^= static_cast<uint8_t>(1u << (data[size - 1] % 8));
    FUZZ_CHECK(!CheckBlock(bad.data(), static_cast<int32_t>(bad.size())));
  }

  // A stream: each header byte gives a block of (h >> 1) bytes, damaged when
  // its low bit is set.
  std::string got;
  TRxBlockState st;
  st.Data = &got;
  std::string expected;
  int refusals = 0;
  bool ended = false;
  size_t pos = 0;
  while (pos < size && !ended) {
    const uint8_t h = data[pos++];
    size_t take = h >> 1;
    if (take > size - pos) take = size - pos;
    std::vector<uint8_t> b = UnitSim::MakeBlock(data + pos, take);
    if (h & 1) b[b.size() - 1] ^= 0x01;  // the sum no longer matches
    const int32_t r = StoreBlock(st, b.data(), static_cast<int32_t>(b.size()));
    if (h & 1) {
      ++refusals;
      FUZZ_CHECK(r == (refusals <= 3 ? kStatusResend : kStatusFail));
      ended = refusals > 3;
    } else {
      FUZZ_CHECK(r == kStatusOk);
      refusals = 0;
      expected.append(reinterpret_cast<const char*>(data + pos), take);
    }
    pos += take;
  }
  FUZZ_CHECK(st.Total == static_cast<int64_t>(expected.size()));
  FUZZ_CHECK(!st.WriteFailed);
  FUZZ_CHECK(got == expected);
  return 0;
}
