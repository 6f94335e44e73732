#pragma once

// The simulation build's stand-in for a unit and its device under test (DUT):
// the DUT's reflection (defined, matched, animated or picked on the rho
// chart), the incident power, frequency and temperature with their
// uncertainties, the error bits, the envelopes of sampled waveforms, and the
// measurement record that the simulated results-read command returns. The
// tuner between the analyzer and the DUT is the tuner model.
//
// The model window fills this object from its controls; the object itself
// has no widgets, so tests drive it directly.

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "device/MeasRecord.h"
#include "shared/Types.h"

class TRzWin;
class TTunerModel;

// The animated DUT: the reflection runs over a spiral (or a circle) around a
// centre, advancing once every MeasPerPosit measurements.
struct TAnimRho {
  bool Active = false;
  double Rc = 0;      // centre magnitude
  double R1 = 0;      // start magnitude
  double R2 = 1;      // stop magnitude
  double Fc = 0;      // centre phase, degrees
  double F1 = 0;      // start phase, degrees
  double F2 = 360;    // stop phase, degrees
  double Rstep = 0.002;
  double Fstep = 10;
  double Ma = 0;      // current magnitude
  double Fa = 0;      // current phase, degrees
  complex RhoC{};     // centre
  int32_t i_meas = 0;        // measurements at the current position
  int32_t MeasPerPosit = 1;  // measurements per position
  bool NoSpiral = false;     // the magnitude stays at R1
  bool ReverseMag = false;   // run the magnitude back instead of restarting
  bool ReversePha = false;   // the same for the phase
};

// The animation settings as the model window shows them.
struct TAnimSettings {
  int32_t MagC = 0, PhaC = 0;   // centre magnitude (%) and phase (degrees)
  int32_t Mag1 = 0, Mag2 = 100; // start and stop magnitude (%)
  int32_t Pha1 = 0, Pha2 = 360; // start and stop phase (degrees)
  std::string MagStepText = "0.2";  // magnitude step, %
  std::string PhaStepText = "1";    // phase step, degrees
  std::string MeasPerPositText = "1";
  int32_t MeasPerPositUpDown = 1;
  bool NoSpiral = false, ReverseMag = false, ReversePha = false;
};

// Formats of the defined magnitude.
inline constexpr int kRflMag = 0;
inline constexpr int kRflDb = 1;
inline constexpr int kRflVswr = 2;

// The busy time of one simulated measurement: WaitCyclesCount units of this
// many microseconds.
inline constexpr int32_t kSimWaitUnitUs = 100;

class TSimUnit {
 public:
  TSimUnit(TTunerModel& Model, TRzWin& Dev);

  // ---- injectable parts --------------------------------------------------------
  // A uniform random number in 0..1, drawn anew each call. By default a
  // generator seeded from the system.
  std::function<double()> Random;
  // Spends the simulated measurement time of Units units (kSimWaitUnitUs
  // each). By default the calling thread waits that long.
  std::function<void(int32_t Units)> Delay;

  // ---- the DUT -----------------------------------------------------------------
  double Mg11 = 0.2;    // defined reflection: magnitude,
  double Rloss = 0;     // return loss (dB),
  double Swr = 1;       // VSWR
  double Faza = 0;      // and phase (degrees)
  complex SimulRo{};    // the DUT reflection when not animated
  bool UseChart = false;  // the DUT is the point picked on the rho chart
  TAnimRho AnimRho;

  // ---- the unit ----------------------------------------------------------------
  uint8_t ErrByte = 0;    // error bits of every record: 2 overflow, 16 low signal
  uint8_t FreErrB = 0;    // 1: the frequency was replaced by the substitute frequency
  uint8_t TempErrB = 0;   // 4 too cold, 8 too hot
  int32_t WaitCyclesCount = 0;  // simulated measurement time, 0..10000 units
  int32_t smpl = 0;       // next sample of a sampled waveform; -1 the closing record
  bool PValid = false;    // the current sample lies inside the power envelope
  double Funcert = 0;     // frequency uncertainty, %
  double Pow = 5678;      // incident power, W
  double Paver = 0;       // sum of the powers of a sample block
  double Puncert = 5;     // power uncertainty, %
  double Temp = 25;       // temperature, degrees C
  double Tuncert = 0;     // temperature uncertainty, degrees C

  // ---- one simulated measurement ----------------------------------------------------
  // One measurement averaged over Avg readings written into Mob (29 bytes,
  // 31 with a sample index); the tuner model reacts to it (autotune).
  void GetMobBytes(int32_t Avg, TMerObjekt& Mob);
  // Frequency (Hz), input reflection at the analyzer and the load reflection
  // of one simulated measurement.
  void GetFreAndRo(int32_t Avg, double& f, complex& Rinp, complex& Rloa);
  // Nuluj: back to the first sample; otherwise on to the next sample of a
  // sampled waveform (after the last one the closing record, -1).
  void SetSmpl(bool Nuluj);

  // The parts of a measurement.
  complex UncertaintyTerm(double R, int32_t Avg);
  // The measured frequency (sets FreErrB) with the model's frequency data
  // filled for it.
  double SimFrequency();
  double IncidentPower(int32_t Avg);  // W; sets PValid
  double Temperature();               // degrees C; sets TempErrB
  // The sampled waveform in use (rectified or pulsed with samples) and its
  // sample count.
  bool SampledWaveform() const;
  int32_t SampleCount() const;
  // The sample marker of the record: 1 first, 2 inner, 3 last sample, 0
  // otherwise.
  uint8_t SampleMarker() const;

  // Envelopes of the sampled waveforms at position x (0..1) within a period.
  static double RectifiedEnvelope(double x);
  static double PulsedEnvelope(double x);

  // ---- animation -------------------------------------------------------------------
  // Counts one measurement, advances the point when its measurements are
  // done, and returns the animated reflection.
  complex AnimRhoStep();
  // One advance of the magnitude (unless NoSpiral) and the phase.
  void AnimAdvance();
  // One advance of v between lo and hi by s; with Reverse the range turns
  // around at its end (lo and hi exchanged), else v restarts at lo.
  static void AdvanceValue(double& v, double& lo, double& hi, double s, bool Reverse);
  // Takes the animation settings; the step and Meas/Posit texts are
  // rewritten with the values used.
  void CitajAnim(TAnimSettings& S);

  // ---- the defined magnitude ---------------------------------------------------------
  // Reads Text in Format (kRflMag, kRflDb, kRflVswr) into Mg11, Rloss and
  // Swr; a bad or out-of-range text keeps the old values.
  void ReadDefinedMag(int Format, const std::string& Text);
  // The magnitude edit's text in Format (dB with 2 decimals, VSWR with 3,
  // magnitude with up to 3).
  std::string DefinedMagText(int Format) const;

  TTunerModel& Model() { return Model_; }
  TRzWin& Dev() { return Dev_; }

 private:
  void SimulatedTime();

  TTunerModel& Model_;
  TRzWin& Dev_;
  std::mt19937_64 Gen_;
};
