// Decoding one measurement record and storing it in the running sweep: the
// per-record work of the measurement loop.

#include <benchmark/benchmark.h>

#include "common/SessionAccess.h"
#include "device/MeasRecordEncode.h"
#include "device/RzWin.h"
#include "platform/BuildKind.h"

namespace {

TMerObjekt FullRecord() {
  TMerValues v;
  v.Status = 0x15;  // sample index, device data, tuner block: 31 bytes
  v.ErrByte = 0x10;
  EncodeMerPower(5678, v.PincMant, v.PincExp);
  v.Temp10 = 253;
  v.RhoMRe = ReflToWord(0.3);
  v.RhoMIm = ReflToWord(-0.4);
  v.Fre = 245000000;
  v.RhoZRe = ReflToWord(-0.1);
  v.RhoZIm = ReflToWord(0.2);
  v.SampleIndex = 17;
  v.StubPos = {100, 200, 300};
  v.MotStat1 = 119;
  TMerObjekt m;
  EncodeMerData(v, m);
  return m;
}

void BM_DecodeAndStore(benchmark::State& state) {
  SetBuildKind(BuildKind::Simulation);
  TRzWin& rz = RzWinObj();
  rz.LoadDefaults();
  rz.PlaneExt().SetExtension(10);  // the rotation is part of the work
  rz.LastSwp().Init(rz.PlaneExt().GetExtension());
  rz.LastSwp().SetNwanted(1001);
  rz.Mob = FullRecord();
  for (auto _ : state) {
    bool ok = rz.DekodMerData(rz.Mob, rz.Res);
    rz.LastSwp().Add(rz.Mob);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(rz.Res);
  }
}
BENCHMARK(BM_DecodeAndStore);

}  // namespace

BENCHMARK_MAIN();
