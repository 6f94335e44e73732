#pragma once

#include <cstdint>

#include "device/MeasRecord.h"
#include "shared/Types.h"

// Building raw measurement records (the layout is described in
// MeasRecord.h): used by the stand-in unit and by the simulation build's
// model of a unit.

// The values of one raw record. The status byte decides which blocks are
// written: the device data block with bit 2; after it the sample index when
// bits 0-1 are not 0, else the reflected power mantissa when bit 6 is set;
// the tuner block with bit 4. Values of blocks that are not written are
// ignored.
struct TMerValues {
  uint8_t Status = 0;
  uint8_t ErrByte = 0;
  uint16_t PincMant = 0;  // incident power mantissa
  uint8_t PincExp = 10;   // incident power exponent byte: W = mantissa * 10^(PincExp - 10)
  int16_t Temp10 = 0;     // temperature, 0.1 degrees C
  uint8_t PrflExp = 10;   // reflected power exponent byte (used with bit 6)
  int16_t RhoMRe = 0, RhoMIm = 0;  // measured reflection x 4096
  int32_t Fre = 0;                 // frequency, 10 Hz units
  int16_t RhoZRe = 0, RhoZIm = 0;  // load-side reflection x 4096
  uint16_t SampleIndex = 0;        // with bit 2 and a sample marker
  uint16_t PrflMant = 0;           // with bit 2, bit 6 and no sample marker
  TMotPos StubPos{};               // with bit 4: stub positions, motor steps
  uint8_t MotStat1 = 0, MotStat2 = 0;
};

// Writes the record of v to the front of Mo, checksum last, the rest of Mo
// zero. Returns the record's length (MerRecordLength(v.Status)).
int EncodeMerData(const TMerValues& v, TMerObjekt& Mo);

// Power P in W as mantissa and exponent byte: P limited to 0..1e7; exponent
// e = 3 above 1e6, 2 above 1e5, ... -5 above 0.01, else -6; mantissa
// Round(P / 10^e) (at most 10000); exponent byte e + 10. 5678 W gives 5678
// and 10, 0 W gives 0 and 4.
void EncodeMerPower(double P, uint16_t& Mant, uint8_t& ExpByte);
// A reflection component as sent: Round(x * 4096) limited to -32767..32767.
int16_t ReflToWord(double x);
