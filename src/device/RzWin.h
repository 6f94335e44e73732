#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "device/BilinTransf.h"
#include "device/MeasRecord.h"
#include "device/PlaneExt.h"
#include "device/RzRecords.h"
#include "device/Sweeps.h"
#include "shared/Daq.h"
#include "shared/Numeric.h"

class IniFile;
struct TTunerState;
class TTunerImage;
struct TUnitTables;
class TUnitEvents;
class TUnitLink;

// Trigger method 0..2.
using TTrgMethod = uint8_t;

// The device object: the fixed and variable parameters of the unit in use,
// its sampling setups, measurement setup, last raw and decoded measurement,
// sweeps, plane extension and bilinear transform, and the server identity.
// The session owns one (device/UnitSession.h), read and written by every window
// and by the command layer.
class TRzWin {
 public:
  // Creates the owned parts (plane extension, bilinear transform with the
  // path "Spar.txt", running sweep, stored sweeps); ContMeaTout 2000.
  // On its own it works with a tuner state, tuner image and unit tables of
  // its own at their start-up values; in a session with the session's.
  TRzWin();
  TRzWin(TTunerState& Tuner, TTunerImage& Image, TUnitTables& Tables, TUnitEvents& Events);
  ~TRzWin();
  TRzWin(const TRzWin&) = delete;
  TRzWin& operator=(const TRzWin&) = delete;

  // The defaults of a unit that has not been read yet.
  void LoadDefaults();

  // The setup section "RzTuStp" + RzIndx.
  void WriteStp(int RzIndx, IniFile& Stp, const std::string& Info) const;
  // Reads the section (ReadStpValues) and sends the setup to the unit
  // (SendStpToUnit).
  void ReadStp(int RzIndx, IniFile& Stp, std::string& Info);
  // Reads the section into this object and the tuner state, every value
  // limited to its range; a missing key or a value that is not a number
  // keeps the current value (or takes the key's own default). Info := the
  // section's "SetupInfo"; sendTunePos := "SendTunePos" (default false).
  // Sends nothing.
  void ReadStpValues(int RzIndx, const IniFile& Stp, std::string& Info, bool& sendTunePos);
  // Sends the setup just read to the unit through its link (Commands();
  // nothing is sent without one; the local adjustments are made all the
  // same).
  void SendStpToUnit(int RzIndx, bool sendTunePos);

  // wf, except that pulsed (2) becomes CW (0) when the unit cannot sample
  // pulsed waveforms.
  TWaveform AdjustWaveform(TWaveform wf) const;
  // Largest sample count for the current waveform: 4095 limited by the unit's
  // maximum sampling rate over the waveform's sample block duration.
  uint16_t GetMaxSamples() const;
  // Divider * 1e5 / 4e-6 / (FnominKHz * 1000 - FdeltaMHz * 1e6), rounded and
  // limited to 1073741823; 1000 when that cannot be computed.
  int32_t GetTcountMinRecommended_us() const;

  // Cut-off frequency (Hz) of the waveguide of fixed parameters f:
  // 1.49896229e11 / (WgA_um / 1000); 0 for a coaxial unit or a width of 0.
  static double CutoffFrequency(const TFixPar& f);

  // ---- Measurement records and result texts (RzWinDecode.cpp) ----------------

  // Decodes the raw record Mo into Vysl; true when the record is complete and
  // consistent (checksum right, and valid device data or a tuner block). A
  // record with a wrong checksum leaves Vysl as it was; one with a right
  // checksum but neither valid device data nor a tuner block sets FrePast
  // and, with device data present, the error byte, the error flags and the
  // presence flags, and leaves the rest. Only a live record (live = true,
  // the measurement loop) moves the tuner state's stub positions and motor
  // flags; refills from stored records pass false.
  bool DekodMerData(const TMerObjekt& Mo, THresults& Vysl, bool live = true);
  // The live record Mob into Res.
  bool DekodMerData() { return DekodMerData(Mob, Res, true); }
  // Result row texts (empty when r carries no device data); sep is the
  // decimal separator.
  std::string MeasToString(const THresults& r, char sep = '.') const;
  std::string MeasToString(int index, const THresults& r, char sep = '.') const;
  std::string MeasToString(int index, double time_s, const THresults& r, char sep = '.') const;
  // Column headings of the results file, the data log and the tuner columns.
  static std::string SaveTxtHeader(bool is_mm);
  static std::string LogHeader(bool is_mm);
  static std::string TunHeader(bool is_mm);
  // The tuner columns of a row from the tuner state (empty in the device build).
  std::string TunToString(bool is_mm, char sep = '.') const;
  // The setup stamp: one key=value line after another.
  void WriteStamp(ITextSink& F, char sep = '.') const;
  // The same appended to F, each line ended with CR LF.
  void WriteStamp(std::string& F, char sep = '.') const;
  // The program and unit identity block of the results file.
  std::string GetSaveTxtInfo() const;
  // The texts of the about box.
  void GetAboutStrings(std::string& ExePath, std::string& ExeInfo, std::string& Title,
                       std::string& PgmName, std::string& PgmInfo, std::string& CopyrInfo,
                       std::string& SrvString, uint16_t& BestSrv) const;

  // Owned parts.
  TPlaneExt& PlaneExt() { return *PlaneExt_; }
  const TPlaneExt& PlaneExt() const { return *PlaneExt_; }
  TOneSweep& LastSwp() { return *LastSwp_; }
  TSweeps& Sweeps() { return *Sweeps_; }
  TBilinTransf& BiTr() { return *BiTr_; }
  const TBilinTransf& BiTr() const { return *BiTr_; }

  TFixPar FixPar;           // fixed parameters read from the unit
  TVarPar VarPar;           // variable (user) parameters
  uint16_t MotRefreshMs = 0;  // motor position refresh period, ms
  TTestData TestData;       // raw test values of the unit
  bool PcComErr = false;    // communication error seen by the PC

 private:
  std::unique_ptr<TPlaneExt> PlaneExt_;

 public:
  TMerObjekt Mob{};         // last raw measurement record
  uint16_t Nmo = 0;         // read position while decoding
  THresults Res;            // last decoded measurement

 private:
  std::unique_ptr<TOneSweep> LastSwp_;  // the running sweep
  std::unique_ptr<TSweeps> Sweeps_;     // stored memory sweeps

 public:
  // Stop requests of the measurement loop.
  bool Skonci = false, MaKoncit = false, MozeKoncit = false, ImmedStop = false;
  int32_t PtsPerSwp = 0;    // points per sweep
  TPulsed Pulsed;           // pulsed sampling setup
  TRectif Rectif;           // rectified (mains-ripple) sampling setup
  TTrgMethod TrgMethod = 0;
  bool Btest = false;
  double f_cutoff = 0;      // waveguide cut-off frequency, Hz (0 for coaxial units)
  uint16_t ContMeaTout = 0;  // time-out of continuous measurement, ms
  float UserPowCorr = 1;    // user power correction factor
  uint16_t SrvVerNum = 0;   // version number of the unit's server program
  std::string SrvInfo;      // server identification text
  bool IdFail = false;      // identity error (memory files of another unit)
  TDaq Dq;                  // data-acquisition record
  TDevInfo DevInfo;         // the unit's device information block, as last read
  TMeaStp MstpCW;           // measurement setup of the CW waveform

 private:
  // The serial line's time-outs (ms) for the unit's replies.
  struct TTimeouts {
    uint32_t ReadInterval = 0, ReadMultiplier = 0, ReadConstant = 0;
    uint32_t WriteMultiplier = 0, WriteConstant = 0;
  };
  int32_t err = 0;          // last error code
  int32_t TmoutMs = 0;      // reply time-out
  TTimeouts Timeouts;
  uint16_t DatSize = 0;     // data size

 public:
  bool OptPuls = false;     // the unit can sample pulsed waveforms
  bool OptCAN = false;      // the unit has the CAN bus interface

 private:
  std::unique_ptr<TBilinTransf> BiTr_;

  // The values of the setup section that are not members: the setup text
  // and whether the unit sends its tuning positions.
  struct TStpFileValues {
    std::string Info;
    bool SendTunePos = false;
  };
  // The keys of the setup section in the order they are written, with their
  // limits and defaults (platform/IniKeys.h); Self is TRzWin or const TRzWin.
  template <class Self, class Keys>
  static void StpKeys(Self& rz, Keys& k, TStpFileValues& x);

  struct TOwnParts;
  explicit TRzWin(std::unique_ptr<TOwnParts> Own);
  std::unique_ptr<TOwnParts> own_;
  TTunerState* tuner_ = nullptr;
  TTunerImage* image_ = nullptr;
  TUnitTables* tables_ = nullptr;
  TUnitEvents* events_ = nullptr;
  TUnitLink* commands_ = nullptr;

 public:
  // The tuner state, tuner image and unit tables it works with.
  TTunerState& Tuner() const;
  TTunerImage& Image() const;
  TUnitTables& Tables() const;
  // The events it tells of what it sends.
  TUnitEvents& Events() const;
  // The link the setup is sent through (nullptr: none, nothing is sent);
  // SetCommands returns the previous one.
  TUnitLink* Commands() const { return commands_; }
  TUnitLink* SetCommands(TUnitLink* Link);
};

// The section name of unit RzIndx: "RzTuStp" + the index in decimal.
std::string RzStpSection(int RzIndx);
