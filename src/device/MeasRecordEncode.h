#pragma once

#include <cstdint>

#include "device/MeasRecord.h"
#include "shared/Types.h"

// Building raw measurement records (the layout is described in
// MeasRecord.h, the fields listed once by TMerValues): used by the stand-in
// unit and by the simulation build's model of a unit.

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
