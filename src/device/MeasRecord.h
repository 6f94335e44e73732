#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "shared/RecordFields.h"
#include "shared/Types.h"

// One measurement of a unit: the raw record as it arrives (at most 31 bytes,
// variable length) and the decoded results.
//
// Raw record layout (multi-byte values little-endian unless noted):
//   0       status byte
//             bits 0-1 sample marker (with bit 2: a sample index follows)
//             bit 2    device data present
//             bit 3    frequency out of range
//             bit 4    tuner block present
//             bit 5    tuner ready (read by the command layer only)
//             bit 6    reflected power present (bit 2 set, bits 0-1 zero)
//   device data block (bit 2), 19 bytes:
//   1       error byte (bit 0 pulse error, 1 overflow, 2 too cold, 3 too hot,
//           4 low signal, 5 substitute frequency, 6 data invalid)
//   2, 3    incident power mantissa, unsigned, byte 2 the HIGH byte
//   4       incident power exponent e: W = mantissa * 10^(e - 10)
//   5, 6    temperature, signed, 0.1 degrees C
//   7       reflected power exponent (used with bit 6)
//   8..11   measured reflection re, im: signed 16-bit / 4096
//   12..15  frequency, signed 32-bit, 10 Hz units
//   16..19  load-side reflection re, im: signed 16-bit / 4096
//   20, 21  (bit 2 and (bits 0-1 or bit 6)) sample index, or reflected power
//           mantissa (unsigned little-endian, exponent at byte 7)
//   tuner block (bit 4), 8 bytes: three stub positions (signed 16-bit steps),
//           motor status byte 1, motor status byte 2
//   last    checksum: low 8 bits of the sum of all preceding bytes

inline constexpr int kMerObjektSize = 31;

// The raw measurement record.
using TMerObjekt = std::array<uint8_t, kMerObjektSize>;

// Status bits of byte 0 of the raw record.
namespace MerStat {
inline constexpr uint8_t SampleMask = 0x03;
inline constexpr uint8_t DevData = 0x04;
inline constexpr uint8_t FreOut = 0x08;
inline constexpr uint8_t Tuner = 0x10;
inline constexpr uint8_t TunerReady = 0x20;
inline constexpr uint8_t PwrRefl = 0x40;
}  // namespace MerStat

// Bits of the error byte.
namespace MerErr {
inline constexpr uint8_t PulsErr = 0x01;
inline constexpr uint8_t Oflow = 0x02;
inline constexpr uint8_t TooCold = 0x04;
inline constexpr uint8_t TooHot = 0x08;
inline constexpr uint8_t LowSignal = 0x10;
inline constexpr uint8_t FreSubst = 0x20;
inline constexpr uint8_t RzInvalid = 0x40;
}  // namespace MerErr

// Length in bytes of a raw record with status byte `status`, checksum
// included: 2, plus 19 with device data, plus 2 with a sample index or a
// reflected power, plus 8 with a tuner block (at most 31).
constexpr int MerRecordLength(uint8_t status) {
  int len = 2;
  if (status & MerStat::DevData) {
    len += 19;
    if ((status & MerStat::SampleMask) != 0 || (status & MerStat::PwrRefl) != 0) len += 2;
  }
  if (status & MerStat::Tuner) len += 8;
  return len;
}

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

  // The record's fields after the status byte that decides them; the
  // checksum is not a field.
  template <class Self, class Fields>
  static void FieldList(Self& r, Fields& f) {
    f(r.Status);
    if (r.Status & MerStat::DevData) {
      f(r.ErrByte, recfields::BigEndian(r.PincMant), r.PincExp, r.Temp10, r.PrflExp, r.RhoMRe,
        r.RhoMIm, r.Fre, r.RhoZRe, r.RhoZIm);
      if ((r.Status & MerStat::SampleMask) != 0)
        f(r.SampleIndex);
      else if (r.Status & MerStat::PwrRefl)
        f(r.PrflMant);
    }
    if (r.Status & MerStat::Tuner) f(r.StubPos, r.MotStat1, r.MotStat2);
  }
};



// Four doubles, one per reflection channel 1..4.
using TRflKanD = std::array<double, 4>;

// The decoded measurement (filled by the decoding of a raw record).
struct THresults {
  uint8_t StatByte = 0;    // status byte (not written by the decoding)
  uint8_t ErrByte = 0;     // copy of the error byte
  bool je_rz = false;      // device data present
  bool su_mot = false;     // tuner block present
  bool je_jx = false;      // a sample index is present
  bool je_prfl = false;    // a measured reflected power is present
  bool RzInvalid = false;  // device data invalid (error bit 6)
  bool rz_ok = false;      // device data present and valid
  int32_t Fre = 0;         // frequency as received, 10 Hz units
  double LG = 0;           // guide wavelength in m (-1 at or below cut-off)
  double FreD = 0;         // frequency, Hz
  complex Rho_m;           // measured reflection (after the bilinear transform)
  complex Rho_z;           // load-side reflection (after the plane extension)
  double Mag_m = 0, Pha_m = 0;  // magnitude and angle (degrees) of Rho_m
  double Mag_z = 0, Pha_z = 0;  // the same of Rho_z
  double Pinc = 0;         // incident power, W
  double Prfl = 0;         // reflected power, W
  double Pabs = 0;         // absorbed power, W
  double Temp = 0;         // temperature, degrees C
  bool PulsErr = false, Oflow = false, TooCold = false, TooHot = false, LowSignal = false,
       FreSubst = false, FrePast = false;
  int32_t jx = 0;          // sample index
  TRflKanD V{};            // channel values (not written by the decoding)
};

// Receives the lines of a text being written, one call per line, without
// the line end (the writer adds its own).
class ITextSink {
 public:
  virtual ~ITextSink() = default;
  virtual void WriteLine(const std::string& line) = 0;
};

// x with at most 3 decimals, trailing zeros and a bare decimal separator
// removed ("12.5", "40", "-0.125").
std::string Real3Trimmed(double x, char sep = '.');
