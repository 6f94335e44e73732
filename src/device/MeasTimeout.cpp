/*
 * Estimates how long a measurement may take from the waveform setup and turns that into a reply
 * time-out. The waveform's own time comes first, then the margin of the running build, then the
 * transfer time of samples, and the limits last. The device object is only read.
 */
#include "device/MeasTimeout.h"

#include <algorithm>

#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "platform/BuildKind.h"
#include "shared/Numeric.h"

namespace {

// Measurement time of the waveform in use, ms. A rate or ripple frequency of
// 0 (a setup that was never read) contributes nothing rather than dividing
// by zero.
double WaveformTimeMs(const TRzWin& rz) {
  switch (rz.VarPar.Waveform) {
    case wfNone: {
      const double vrpt = rz.VarPar.Vrpt;
      // With 1024 samples at 200000 per second and a counter time of 10000, the sum is 4.5 + 45.88
      // + 10 + 5.12, about 65.5 ms; the device build's margin makes it 1065.
      double t = 4.5 + vrpt * 0.0448 + static_cast<double>(rz.VarPar.TcountCw / 1000);
      if (rz.VarPar.FsamplCw != 0) t += (vrpt - 1) / rz.VarPar.FsamplCw * 1000;
      return t;
    }
    case wfRectified: {
      double t = 16 + rz.Rectif.Nvzoriek * 0.169;
      if (rz.Rectif.RippleFreq != 0)
        t += 2.0 * rz.Rectif.Periods / rz.Rectif.RippleFreq * 1000;
      return t;
    }
    case wfPulsed:
      return rz.Pulsed.TsamplUs / 1000.0 + rz.Pulsed.TmaxMs + 254 + rz.Pulsed.Nvzoriek * 0.111;
    default:
      return 0;
  }
}

}  // namespace

int32_t MeasTimeoutMs(const TRzWin& rz, int32_t Requested) {
  if (Requested > 0) return Requested;
  double t = WaveformTimeMs(rz);
  if (IsSimBuild()) {
    t += 1000 + 20;
    const double extra = rz.Image().ExtraTimeMs();
    if (rz.Tuner().AtActive != 0) t += extra;
    else t = std::max(t, extra);
  } else {
    t += 1000;
  }
  if (Requested == -1) {
    if (rz.VarPar.Waveform == wfRectified && rz.Rectif.Bsamples) t += rz.Rectif.Nvzoriek * 3.5;
    else if (rz.VarPar.Waveform == wfPulsed && rz.Pulsed.Bsamples) t += rz.Pulsed.Nvzoriek * 3.5;
  }
  if (t < 1000) t = 1000;
  return RoundLimited(t, 65535);
}
