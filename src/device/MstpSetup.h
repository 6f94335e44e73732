#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "device/RzRecords.h"

class TRzWin;

// The logic of the CW measurement setup dialog without its widgets: the range
// lists, the send event mask, the sample step and time texts, the reading of
// the edits with their limits, the defaults and the report of Apply. The form
// holds one TMstpModel and shows its texts.

// The ranges a unit offers: names of ranges 0..7 and the lowest and highest
// offered range.
struct TOfferedRanges {
  std::array<std::string, 8> Names;
  int Lo = 0;
  int Hi = -1;  // below Lo: nothing but "Auto"
};

// What the unit offers: in the simulation build the simulated acquisition's
// ranges "5 mV" .. "5 V" of which 1..3 are offered, in the device build what
// the unit's device information said (nothing but "Auto" before it was
// read).
TOfferedRanges OfferedRanges(const TRzWin& Rz, bool DevInfoRead);

// "Auto" (range -1) followed by the offered ranges.
class TRangeLists {
 public:
  static constexpr int kAuto = -1;

  void Build(const TOfferedRanges& r);
  const std::vector<std::string>& Items() const { return Items_; }
  int MaxItIndex() const { return MaxItIndex_; }
  // The range of list item i (-1 "Auto"; also for an item outside the list).
  int IndexToRng(int i) const;
  // The list item of range r; 0 ("Auto") for a range that is not offered or
  // lies outside -1..7.
  int RngToIndex(int r) const;

 private:
  int MaxItIndex_ = 0;
  std::array<int, 9> IndexToRng_{kAuto};
  std::array<int, 9> RngToIndex_{};  // entry r + 1
  std::vector<std::string> Items_{"Auto"};
};

// The four send event mask boxes (bits 0..3): results ready, result time,
// motors time and the disabled fourth box, which shows bit 3 inverted.
using TMaskBoxes = std::array<bool, 4>;
uint8_t MaskFromBoxes(const TMaskBoxes& b);
TMaskBoxes BoxesFromMask(uint8_t mask);
// "SEND EVENT MASK: 5=00000101" (bits 0..2 of mask).
std::string MstpMaskCaption(uint8_t mask);

// Sample step and sampling time texts of a CW sampling rate and sample count;
// "Error" for both at a rate of 0.
void SampleTimingTexts(int32_t FsamplCw, int32_t Vrpt, std::string& Step, std::string& Time);

// The dialog's edits and boxes as texts and states.
struct TMstpView {
  std::string OnPeri, OfsPeri, Fperi, Tperi, TxPeri;
  std::string Tcount, Trpt, Fsampl, Vrpt, MotPeri;
  int OnRngItem = 0, OfsRngItem = 0;
  bool Equal = false, CntOn = false;
  TMaskBoxes Mask{};
  // Read only.
  std::string MinTc, SmplStep, SmplTime, MaskCaption;
  bool OfsRngEnabled = true;
};

// The note shown when every command of a setup Apply succeeded.
inline constexpr const char* kMeasSetupOkNote = "Set Measurement Setup command OK";
// The error box text of a setup Apply: "" when every step succeeded, else the
// heading and the name of each failed step in order, and the cause when the
// unit has the identity error.
struct TApplyStep {
  const char* Name;
  bool Ok;
};
std::string MeasSetupErrorReport(const std::vector<TApplyStep>& steps, bool idFail);

// Which step of Apply failed: Send MstpCW, Read MstpCW, Set Avrg, Set Fsampl,
// Set Counter, Send MotRefresh.
using TMultiOk = std::array<bool, 6>;

class TMstpModel {
 public:
  // Working copies of the device object's MstpCW, VarPar and MotRefreshMs.
  TMeaStp Mstp;
  TVarPar VPar;
  int32_t MotPer = 0;
  TRangeLists Ranges;
  // The unit's highest sampling rate, the recommended minimum count time and
  // whether this is the device build (no motor period there).
  int32_t FmaxSmpl = 200000;
  int32_t MinTcUs = 1000;
  bool DeviceBuild = false;

  // The working copies taken over, and the view filled from them.
  void Take(const TMeaStp& m, const TVarPar& v, int32_t motPer, TMstpView& view);
  void Fill(TMstpView& view) const;
  // Apply's reading of every edit: a text that is no integer keeps the
  // field's value, a number outside its limits is limited.
  void ReadView(const TMstpView& view);
  // The offset period, read at every change of its edit; the edit is
  // rewritten with the value taken.
  void ReadOffsetPeriod(TMstpView& view);
  // A click on a sampling label: rate and count read and rewritten, then the
  // step and time shown.
  void ReadSampling(TMstpView& view);
  // The recommended defaults (the range and motor fields as the dialog says).
  void Defaults();

  // "" when every step succeeded; else the error box text.
  static std::string ApplyReport(const TMultiOk& mok, bool idFail);
};
