#pragma once

#include <cstdint>

class TRzWin;

// The reply time-out of a measurement of the device object Rz, ms.
//
// A positive request is returned as it is. Otherwise the time a measurement
// takes is worked out from the device object's waveform setup (CW averaging
// and counter time, rectified periods and samples, pulsed span and samples),
// plus a margin for the line: in the simulation build 1020 ms and the tuner's
// extra time (added while autotune runs, else taken as the least time), in the
// device build 1000 ms. A request of -1 (a measurement that also returns its
// samples) adds the time the samples take on the line when the waveform sends
// its samples. The result is at least 1000 ms and at most 65535 ms.
int32_t MeasTimeoutMs(const TRzWin& Rz, int32_t Requested);
