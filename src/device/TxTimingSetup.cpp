/*
 * Moves the timing values between working copies and the texts and boxes of the view. Take copies
 * the values in and fills the view; ReadView parses the edits back into the same copies. Defaults
 * changes the copies only, so Fill has to run before the view shows them.
 */
#include "device/TxTimingSetup.h"

#include "device/MstpSetup.h"
#include "shared/Format.h"
#include "shared/TextFormat.h"

namespace {

// Box b stands for bit b: ticks {true, false, true} give 1 + 0 + 4 = 5.
uint8_t MaskOf(const std::array<bool, 3>& b) {
  return static_cast<uint8_t>((b[0] ? 1 : 0) + 2 * (b[1] ? 1 : 0) + 4 * (b[2] ? 1 : 0));
}

}  // namespace

std::string TxMaskCaption(uint8_t mask) {
  // Bits above 2 have no box and are dropped: 15 is captioned as 7.
  const int m = mask & 7;
  return Fmt("SEND EVENT MASK: %2d = %s", {m, GroupDigits(IntToBin(m), 4)});
}

void TTxTimingModel::Take(const TMeaStp& m, const TVarPar& v, int32_t motPer, TTxTimingView& view) {
  Mstp = m;
  VPar = v;
  MotPer = motPer;
  Fill(view);
}

void TTxTimingModel::Fill(TTxTimingView& view) const {
  view.OnPeri = IntToText(Mstp.OnPeriod_ms);
  view.TxPeri = IntToText(Mstp.TxPeriod_ms);
  for (int b = 0; b < 3; ++b) view.Mask[b] = (Mstp.TxMask >> b & 1) != 0;
  view.MaskCaption = TxMaskCaption(Mstp.TxMask);
  view.MotPeri = DeviceBuild ? std::string() : IntToText(MotPer);
}

void TTxTimingModel::ReadView(const TTxTimingView& view) {
  Mstp.OnPeriod_ms =
      static_cast<uint16_t>(ReadIntCheckedStr(view.OnPeri, Mstp.OnPeriod_ms, 0, 1, 65535));
  Mstp.TxPeriod_ms =
      static_cast<uint16_t>(ReadIntCheckedStr(view.TxPeri, Mstp.TxPeriod_ms, 0, 1, 65535));
  Mstp.TxMask = MaskOf(view.Mask);
  // Fill leaves this text empty in the device build, so it is not parsed and MotPer stays as
  // taken.
  if (!DeviceBuild) MotPer = ReadIntCheckedStr(view.MotPeri, MotPer, 0, 1, 65535);
}

std::string TTxTimingModel::CaptionOfBoxes(const TTxTimingView& view) {
  return TxMaskCaption(MaskOf(view.Mask));
}

void TTxTimingModel::Defaults() {
  Mstp.OnPeriod_ms = 0;
  Mstp.TxPeriod_ms = 0;
  Mstp.TxMask = 7;
  MotPer = 1000;
}

std::string TTxTimingModel::ApplyReport(const std::array<bool, 3>& mok, bool idFail) {
  return MeasSetupErrorReport(
      {{"Send MstpCW", mok[0]}, {"Read MstpCW", mok[1]}, {"Send MotRefresh", mok[2]}}, idFail);
}
