// The device object's measurement records: decoding a raw record into the
// results, and the texts that turn results and setup into lines of the
// results file and the data log.

#include <array>
#include <cmath>
#include <numbers>

#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitTables.h"
#include "platform/BuildKind.h"
#include "platform/Folders.h"
#include "shared/Files.h"
#include "shared/Format.h"

namespace {

constexpr double kLightSpeed = 299792458.0;  // m/s

// 10^(e - 10) for an exponent byte e.
double PowerScale(uint8_t e) {
  // Built once, on the first call. It has an entry for all 256 byte values, so no range check is
  // needed; e = 10 gives 1 and e = 13 gives 1000.
  static const auto table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = std::pow(10.0, i - 10);
    return t;
  }();
  return table[e];
}

// Turns z by a radians, counter-clockwise for positive a, and keeps its magnitude: 1 + 0i turned
// by pi/2 becomes 0 + 1i.
complex Rotate(complex z, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {z.re * c - z.im * s, z.re * s + z.im * c};
}

double PhaseDeg(complex z) { return std::atan2(z.im, z.re) * 180.0 / std::numbers::pi; }

// The product word of the about texts.
const char* ProductWord() { return IsDeviceBuild() ? "Zentiro" : "Vaxilon"; }
constexpr const char* kIdErrorText = " - RUVEX IDENTITY ERROR!";

// The nine columns match, in order and unit, the nine values that MeasToString writes; change both
// together.
const char* const kCommonHeader = "f_MHz\tMag\tPha_dg\tPi_kW\tPr_kW\tTemp_C\tErr\tMagL\tPhaL_dg";

// Collects the lines in a text, each ended with CR LF.
class StringSink : public ITextSink {
 public:
  // Keeps a reference and appends to it, so the string must outlive the sink and its earlier
  // content stays.
  explicit StringSink(std::string& s) : s_(s) {}
  void WriteLine(const std::string& line) override {
    s_ += line;
    s_ += "\r\n";
  }

 private:
  std::string& s_;
};

}  // namespace

// ---- decoding -------------------------------------------------------------------

bool TRzWin::DekodMerData(const TMerObjekt& Mo, THresults& Vysl, bool live) {
  // Work on a copy: a rejected record must leave the results exactly as they
  // were, so no panel ever shows flags of a corrupt record.
  THresults r = Vysl;
  const uint8_t st = Mo[0];

  // Nmo first adds up the length of the record without its checksum: 1 status byte, 19 of device
  // data, 2 for a sample index or reflected power, 8 for the tuner block. Device data with a tuner
  // block gives 28, so the checksum is Mo[28]; the longest record has it at Mo[30]. Nmo is a
  // member and changes even when the record is rejected.
  Nmo = 1;
  r.je_rz = (st & MerStat::DevData) != 0;
  if (r.je_rz) {
    Nmo += 19;
    const uint8_t eb = Mo[1];
    r.ErrByte = eb;
    r.PulsErr = (eb & MerErr::PulsErr) != 0;
    r.Oflow = (eb & MerErr::Oflow) != 0;
    r.TooCold = (eb & MerErr::TooCold) != 0;
    r.TooHot = (eb & MerErr::TooHot) != 0;
    r.LowSignal = (eb & MerErr::LowSignal) != 0;
    r.FreSubst = (eb & MerErr::FreSubst) != 0;
    r.RzInvalid = (eb & MerErr::RzInvalid) != 0;
  }
  // The sample index and the reflected power take the same two bytes, so at most one of the flags
  // may be set; the sample index wins.
  r.je_jx = r.je_rz && (st & MerStat::SampleMask) != 0;
  r.je_prfl = !r.je_jx && r.je_rz && (st & MerStat::PwrRefl) != 0;
  if (r.je_jx || r.je_prfl) Nmo += 2;
  r.su_mot = (st & MerStat::Tuner) != 0;
  if (r.su_mot) Nmo += 8;
  r.rz_ok = r.je_rz && !r.RzInvalid;

  // Only the low byte of the sum counts: a sum of 0x1A3 needs a checksum byte of 0xA3.
  uint32_t sum = 0;
  for (int i = 0; i < Nmo; ++i) sum += Mo[static_cast<size_t>(i)];
  // A record that fails its checksum cannot be trusted in any byte: the
  // results stay exactly as they were.
  if ((sum & 0xFF) != Mo[Nmo]) return false;
  r.FrePast = (st & MerStat::FreOut) != 0;
  if (!r.rz_ok && !r.su_mot) {
    // A sound record in which the unit refused to measure is rejected, but
    // says why: its status, error byte and presence flags are kept.
    Vysl.FrePast = r.FrePast;
    if (r.je_rz) {
      Vysl.je_rz = r.je_rz;
      Vysl.ErrByte = r.ErrByte;
      Vysl.PulsErr = r.PulsErr;
      Vysl.Oflow = r.Oflow;
      Vysl.TooCold = r.TooCold;
      Vysl.TooHot = r.TooHot;
      Vysl.LowSignal = r.LowSignal;
      Vysl.FreSubst = r.FreSubst;
      Vysl.RzInvalid = r.RzInvalid;
      Vysl.je_jx = r.je_jx;
      Vysl.je_prfl = r.je_prfl;
      Vysl.su_mot = r.su_mot;
      // This is false here and tells readers that the measured numbers still in Vysl belong to an
      // earlier record.
      Vysl.rz_ok = r.rz_ok;
    }
    return false;
  }

  // Not every record has all the blocks, so each field of v is used below only under the flag of
  // its block.
  const TMerValues v = recfields::DecodeFields<TMerValues>(Mo.data());
  Nmo = 1;
  if (r.je_rz && r.rz_ok) {
    // Mantissa times power of ten, in watts: 250 with exponent byte 11 is 2500 W.
    r.Pinc = v.PincMant * PowerScale(v.PincExp);
    r.Temp = v.Temp10 / 10.0;
    // Fixed point with 4096 as 1.0, so 2048 means 0.5.
    r.Rho_m = {v.RhoMRe / 4096.0, v.RhoMIm / 4096.0};
    r.Fre = v.Fre;
    r.Rho_z = {v.RhoZRe / 4096.0, v.RhoZIm / 4096.0};
    Nmo = 20;
    if (r.je_jx) {
      r.jx = v.SampleIndex;
      Nmo = 22;
    } else if (r.je_prfl) {
      r.Prfl = v.PrflMant * PowerScale(v.PrflExp);
      Nmo = 22;
    }
    // The record counts in steps of 10 Hz: 245000000 is 2.45 GHz. The transform on the next line
    // needs the result in Hz.
    r.FreD = 10.0 * r.Fre;
    if (BiTr().GetActive()) r.Rho_m = BiTr().TransformLoadToInput(r.Rho_m, r.FreD);

    // Guide wavelength in metres: c / sqrt(f^2 - fc^2). For 2.45 GHz and a cut-off of 1.736 GHz it
    // is about 0.173 m; with a cut-off of 0 it is the free-space wavelength. The value -1 marks
    // that there is none.
    const double d = r.FreD * r.FreD - f_cutoff * f_cutoff;
    r.LG = d > 1e-10 ? kLightSpeed / std::sqrt(d) : -1;
    // The line length turns the phase by its round trip in guide
    // wavelengths; at or below cut-off there is no guide wavelength and the
    // reflections stay as measured.
    if (PlaneExt().On() && r.LG > 0) {
      const double a = PlaneExt().Factor() / r.LG;
      r.Rho_z = Rotate(r.Rho_z, a);
      // In the simulation build only Rho_z is turned, and Rho_m keeps its phase.
      if (IsDeviceBuild()) r.Rho_m = Rotate(r.Rho_m, a);
    }
    // Magnitudes and phases are taken after the transform and the rotation, so that they agree
    // with the complex values stored beside them.
    r.Mag_m = std::hypot(r.Rho_m.re, r.Rho_m.im);
    r.Pha_m = PhaseDeg(r.Rho_m);
    r.Mag_z = std::hypot(r.Rho_z.re, r.Rho_z.im);
    r.Pha_z = PhaseDeg(r.Rho_z);
    // Without a reflected power in the record it follows from the reflection: magnitude 0.5 at
    // 1000 W gives 250 W reflected and 750 W absorbed.
    if (!r.je_prfl) r.Prfl = r.Mag_m * r.Mag_m * r.Pinc;
    // A magnitude above 1, or a reported power above the incident one, would otherwise make Pabs
    // negative.
    if (r.Prfl > r.Pinc) r.Prfl = r.Pinc;
    r.Pabs = r.Pinc - r.Prfl;
  } else if (r.je_rz) {
    // Reached only when the device data is invalid but a tuner block is present. The measured
    // numbers in r stay those of the earlier result, and only the read position moves on.
    Nmo += (r.je_jx || r.je_prfl) ? 21 : 19;
  }

  if (r.su_mot) {
    // Only a live record moves the tuner: a stored record decoded again
    // (results file, display refill) must not put old positions back.
    if (live) {
      TTunerState& ts = Tuner();
      const uint8_t ms2 = v.MotStat2;
      // The two status bytes are kept whole, and entry 3 holds the low three bits of the second.
      // Its top bit chooses the target: 0x85 stores 5 in entry 3 and puts the positions in
      // PrevPos, leaving StubPos alone.
      ts.MotFlags[1] = v.MotStat1;
      ts.MotFlags[2] = ms2;
      ts.MotFlags[3] = ms2 & 7;
      TMotPos& pos = (ms2 & 0x80) ? ts.PrevPos : ts.StubPos;
      pos = v.StubPos;
    }
    Nmo += 8;
  }

  Vysl = r;
  return true;
}

// ---- result rows and headings -----------------------------------------------------

std::string TRzWin::MeasToString(const THresults& r, char sep) const {
  if (!r.je_rz) return {};
  // Frequency goes from Hz to MHz and power from W to kW, as the headings say.
  return FmtSep(sep, "%1.3f\t%1.4f\t%1.3f\t%1.5e\t%1.5e\t%1.1f\t%d\t%1.4f\t%1.3f",
                {r.FreD / 1e6, r.Mag_m, r.Pha_m, r.Pinc / 1000, r.Prfl / 1000, r.Temp,
                 r.ErrByte, r.Mag_z, r.Pha_z});
}

std::string TRzWin::MeasToString(int index, const THresults& r, char sep) const {
  // Tested here as well, since otherwise a row with an index and no values would come out.
  if (!r.je_rz) return {};
  return FmtSep(sep, "%d\t%s", {index, MeasToString(r, sep)});
}

std::string TRzWin::MeasToString(int index, double time_s, const THresults& r, char sep) const {
  if (!r.je_rz) return {};
  return FmtSep(sep, "%d\t%1.3f\t%s", {index, time_s, MeasToString(r, sep)});
}

std::string TRzWin::TunHeader(bool is_mm) {
  // The same build test stands in TunToString, so headings and rows gain or lose their five
  // columns together. The leading tab belongs to this text, so that an empty one leaves no empty
  // column.
  if (IsDeviceBuild()) return {};
  return is_mm ? "\tSt1_mm\tSt2_mm\tSt3_mm\tMS1\tMS2" : "\tSteps1\tSteps2\tSteps3\tMS1\tMS2";
}

std::string TRzWin::SaveTxtHeader(bool is_mm) {
  // Neither MeasToString nor TunToString writes the WinTime value; whoever puts the row together
  // has to add it.
  return std::string("No\t") + kCommonHeader + TunHeader(is_mm) + "\tWinTime";
}

std::string TRzWin::LogHeader(bool is_mm) {
  return std::string("No\tTime_s\t") + kCommonHeader + TunHeader(is_mm) + "\tWinTime";
}

std::string TRzWin::TunToString(bool is_mm, char sep) const {
  if (IsDeviceBuild()) return {};
  const TTunerState& ts = Tuner();
  std::string s;
  if (is_mm) {
    // Positions are kept in motor steps and converted only for the text.
    const double k = Image().MmPerStepUsed();
    s = FmtSep(sep, "\t%1.3f\t%1.3f\t%1.3f",
               {ts.StubPos[0] * k, ts.StubPos[1] * k, ts.StubPos[2] * k});
  } else {
    s = Fmt("\t%d\t%d\t%d", {ts.StubPos[0], ts.StubPos[1], ts.StubPos[2]});
  }
  return s + Fmt("\t%d\t%d", {ts.MotFlags[1], ts.MotFlags[2]});
}

// ---- setup stamp ------------------------------------------------------------------

void TRzWin::WriteStamp(ITextSink& F, char sep) const {
  // Taking the value as a 64-bit integer makes byte-sized fields print as numbers and not as
  // characters. The key text brings its own equals sign.
  auto line = [&](const char* key, int64_t v) { F.WriteLine(key + Fmt("%d", {v})); };
  auto text = [&](const char* key, const std::string& v) { F.WriteLine(key + v); };
  auto blank = [&] { F.WriteLine(""); };

  F.WriteLine("[Analyzer setup]");
  line("WAVEFORM=", VarPar.Waveform);
  line("AUTORUN=", VarPar.AutoRun);
  blank();
  line("RECT_LINFRE=", Rectif.RippleFreq);
  line("RECT_PERIODS=", Rectif.Periods);
  line("RECT_NSAMPL=", Rectif.Nvzoriek);
  line("RECT_TCNT_US=", Rectif.TcntUs);
  // Unpacked from the same word as PULS_ACC_LVL below, with the helpers that the setup keys use.
  line("RECT_ACC_LVL=", GetLow7Bits(VarPar.TrgMeth_AccLvl));
  blank();
  line("PULS_TSAMPL_US=", Pulsed.TsamplUs);
  line("PULS_NSAMPL=", Pulsed.Nvzoriek);
  line("PULS_TCNT_US=", Pulsed.TcntUs);
  line("PULS_TMAX_MS=", Pulsed.TmaxMs);
  line("PULS_ACC_LVL=", GetMid7Bits(VarPar.TrgMeth_AccLvl));
  blank();
  line("TCOUNTCW_US=", VarPar.TcountCw);
  line("VRPT=", VarPar.Vrpt);
  line("TRPT=", VarPar.Trpt);
  line("FSAMPL_CW=", VarPar.FsamplCw);
  line("ISCNTON=", VarPar.IsCntOn);
  line("FSUBST_KHZ=", VarPar.FsubstKHz);
  line("FDELTA_MHZ=", VarPar.FdeltaMHz);
  line("TRGMETHOD=", TrgMethod);
  line("TRGLEVEL=", VarPar.MinMaxTrgLvl);
  blank();
  line("OnPeriod_ms=", MstpCW.OnPeriod_ms);
  line("OfsPeriod_s=", MstpCW.OfsPeriod_s);
  line("FPeriod_ms=", MstpCW.FPeriod_ms);
  line("TPeriod_s=", MstpCW.TPeriod_s);
  line("TxPeriod_ms=", MstpCW.TxPeriod_ms);
  line("TxMask=", MstpCW.TxMask);
  line("OnRnge=", MstpCW.OnRnge);
  line("OfsRnge=", MstpCW.OfsRnge);
  text("OfsEqualOn=", MstpCW.OfsEqualOn ? "TRUE" : "FALSE");
  blank();

  // In the device build the stamp ends after the blank line above.
  if (!IsSimBuild()) return;
  const TTunerState& ts = Tuner();
  const TTunerImage& img = Image();
  F.WriteLine("[Tuner setup]");
  // Full travel in millimetres: the largest step count times the length of one step.
  text("MaxInsertion=", Real3Trimmed(img.MaxStepsUsed() * img.MmPerStepUsed(), sep) + " mm");
  text("Autotune=", ts.AtActive != 0 ? "ON" : "OFF");
  line("Toler_mU=", ts.AtToler);
  line("Targ_mU=", ts.AtTarget);
  line("Skip=", ts.AtSkip);
  line("Delay5b=", ts.AtDelay);
  line("Smooth=", ts.AtSmooth);
  text("WaitRF=", ts.AtWaitRF != 0 ? "ON" : "OFF");
  line("HystDg=", ts.AtHyst);
  // The device link works on unit 1.
  text("SendTunePos=", Tables().AtOnOff[1] != 0 ? "YES" : "NO");
  line("Mot_Refresh=", MotRefreshMs);
}

void TRzWin::WriteStamp(std::string& F, char sep) const {
  // Goes through the other overload, so that both kinds of output hold the same lines.
  StringSink sink(F);
  WriteStamp(sink, sep);
}

// ---- identity texts ---------------------------------------------------------------

void TRzWin::GetAboutStrings(std::string& ExePath, std::string& ExeInfo, std::string& Title,
                             std::string& PgmName, std::string& PgmInfo, std::string& CopyrInfo,
                             std::string& SrvString, uint16_t& BestSrv) const {
  std::string version;
  ReadVersionInfo(ExeInfo, PgmName, version, CopyrInfo);
  // The parameter hides the function of the same name; the leading colons reach the function.
  ExePath = ::ExePath();
  const std::string product = ProductWord();
  // Empty unless IdFail is set; the text then appears both in the title and at the end of the
  // hardware line.
  const std::string idErr = IdFail ? kIdErrorText : "";
  PgmInfo = product + " Version " + version;
  Title = "About " + product + idErr;
  if (IsDeviceBuild()) Title += " - SERVICE TOOL";
  // After LoadDefaults the numbers read 1.8/0 on the first line, and the second is "SW : V0
  // Simulated".
  SrvString = Fmt("HW : %s %d.%d/%d%s\r\nSW : V%d %s",
                  {FixPar.IntMdl, FixPar.ModelNo, FixPar.ModifNo, FixPar.SerNum, idErr, SrvVerNum,
                   SrvInfo});
  BestSrv = 59;
}

std::string TRzWin::GetSaveTxtInfo() const {
  std::string exePath, exeInfo, title, pgmName, pgmInfo, copyr, srv;
  uint16_t best = 0;
  GetAboutStrings(exePath, exeInfo, title, pgmName, pgmInfo, copyr, srv, best);
  // srv holds a line break of its own, so the block has four lines after the leading break. The
  // last one has no line end; the caller adds it if needed.
  return "\r\n" + pgmInfo + " (" + exeInfo + ")\r\n" + srv + "\r\nPlane Ext=" + PlaneExt().Msg();
}
