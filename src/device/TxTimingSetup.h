#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "device/RzRecords.h"

// The logic of the transmission timing dialog without its widgets: the
// measurement and sending periods, the send event mask with its caption, the
// defaults and the report of Apply.

// "SEND EVENT MASK:  7 = 0000 0111" (bits 0..2 of mask).
std::string TxMaskCaption(uint8_t mask);

// The dialog's edits and boxes (results ready, results refresh, motors
// refresh).
struct TTxTimingView {
  std::string OnPeri, TxPeri, MotPeri;
  std::array<bool, 3> Mask{};
  std::string MaskCaption;  // read only
};

class TTxTimingModel {
 public:
  // Working copies of the device object's MstpCW, VarPar (kept, not edited)
  // and MotRefreshMs.
  TMeaStp Mstp;
  TVarPar VPar;
  int32_t MotPer = 0;
  // The device build neither shows nor sends the motor period.
  bool DeviceBuild = false;

  void Take(const TMeaStp& m, const TVarPar& v, int32_t motPer, TTxTimingView& view);
  void Fill(TTxTimingView& view) const;
  // Apply's reading: a text that is no integer keeps the value, numbers are
  // limited to 0..65535; the mask from the three boxes.
  void ReadView(const TTxTimingView& view);
  // The caption for the boxes as they are ticked.
  static std::string CaptionOfBoxes(const TTxTimingView& view);
  // Periods 0, mask 7, motor period 1000.
  void Defaults();

  // "" when the three steps (Send MstpCW, Read MstpCW, Send MotRefresh)
  // succeeded; else the error box text.
  static std::string ApplyReport(const std::array<bool, 3>& mok, bool idFail);
};
