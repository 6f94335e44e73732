#pragma once

// The computing part of the simulation build's tuner model: the tuner
// description reader (.tns keys), the derived data, the scattering matrices of
// one stub and of the three-stub chain at a frequency, the realisable and
// matchable reflection areas of the rho chart, and the model autotune that
// finds stub positions matching a load.
//
// The model works on the tuner memory image and the tuner state (device
// layer) and reads and writes the device object's identity. The model window
// owns one TTunerModel; what the model asks of it (the model form, the
// device object's bilinear transform, the random uncertainty of the simulated
// measurement) goes through its Host; what the tuner picture must hear (the
// stubs moved, the time of a single tune) goes out as UnitEvents.

#include <QPoint>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "shared/Complex.h"
#include "shared/Types.h"

class TRzWin;

// Kind of rho-chart area: 0 none, 1 realisable input reflections, 2 matchable loads.
using TAreaTyp = uint8_t;
// Plane of a rho-chart area: 0 output flange, 1 stub 3, 2 stub 1, 3 calibration
// reference plane, 4 transformed plane.
using TRarPlane = uint8_t;
// Boundary of the area of each stub pair: 100 points, reflection x 30000.
using TRhoArea = std::array<std::array<QPoint, 100>, 2>;

// What the model asks of the window around it. Each answer has the default
// that a model without a window takes.
class ITunerModelHost {
 public:
  virtual ~ITunerModelHost() = default;
  // The model form may be used (after the derived data were computed).
  virtual void EnableForm() {}
  // Random uncertainty term of radius R for an average over Avg readings
  // (nullopt: no uncertainty).
  virtual std::optional<complex> UncertaintyTerm(double R, int32_t Avg) {
    (void)R;
    (void)Avg;
    return std::nullopt;
  }
  // The device object's bilinear transform at frequency f, from input to load
  // (InputToLoad) or from load to input; asked only while the transform is
  // active (nullopt: no transform).
  virtual std::optional<complex> BilinTransform(const complex& G, double f, bool InputToLoad) {
    (void)G;
    (void)f;
    (void)InputToLoad;
    return std::nullopt;
  }
  // The model form's frequency edit (nullopt: the model keeps the text in
  // FreqText).
  virtual std::optional<std::string> GetFreqText() const { return std::nullopt; }
  virtual void SetFreqText(const std::string& S) { (void)S; }
};

class TTunerModel {
 public:
  TTunerModel(TTunerImage& Img, TTunerState& State, TRzWin& Dev);

  // ---- fields of the model window --------------------------------------------
  uint16_t MaxMag_mU = 1000;  // largest magnitude autotune matches, thousandths
  double UserMax_mm = -1;     // usable stub insertion in mm (not above 0: full travel)
  double f_Hz = 2.45e9;       // model frequency
  double Runcert = 0;         // uncertainty radius of the measured reflection
  bool Btune1 = false;        // a single tune was requested
  bool WasTune1Click = false; // ... from the tuner picture (show its duration)
  TMotPos TuStartPos{};       // positions when the single tune started
  bool MotRunning = false;
  bool GoDirect = false;
  uint16_t NTunBurst = 1;     // autotune burst counter
  std::string FreqText;       // the frequency edit's text when no edit is hooked
  // The window around the model (not owned; nullptr: none).
  ITunerModelHost* Host = nullptr;

  // ---- tuner description --------------------------------------------------------
  // Applies one .tns / setup key with its value text (already without its
  // comment and trimmed). The key is upper-cased and compared exactly;
  // unknown keys, bad indices and malformed keys are ignored; bad values take
  // the key's fallback.
  void TU_MdlAnalyzIni(const std::string& sa, const std::string& s);
  // Recomputes derived block A and the frequency-independent part of block B,
  // copies the identity into the device object and rereads the frequency.
  void TU_MdlDerivedData();
  // AtTolSq and AtHyst_rad from the autotune tolerance and hysteresis.
  void DerivedAt();
  // Reads the frequency edit's text (a number with an optional unit letter h,
  // k, M, G or T; none means MHz) into f_Hz; a frequency outside 0.9 .. 1.1 x
  // the nominal frequency becomes the nominal frequency; a text that does not
  // read leaves f_Hz alone.
  void CitajFre(const std::string& Text);

  // ---- two-ports at a frequency ---------------------------------------------------
  // Fills the per-frequency data of the image for frequency f (Hz).
  void TU_FillFreqPars(double f);
  // Two-port of one stub at Position (motor steps when InSteps, else mm).
  TSmatrix StubTwoPort(double Position, bool InSteps) const;
  // The stub chain stub 1 - section 1 - stub 2 - section 2 - stub 3 (positions
  // in steps), then section 3 (Ending 1) or section 0 (Ending 2).
  TSmatrix TunerTwoPort(const TMotPos& Positions, int Ending) const;

  // ---- autotune -------------------------------------------------------------------
  // Target stub positions that match the load RhoL (at the output flange).
  void TU_AutoTun(const complex& RhoL);
  // The stub pair for the reflection G at stub 3: 0 stubs 1+2, 1 stubs 2+3.
  uint8_t SelectStubPair(const complex& G);
  // Target positions of the chosen pair that match G; the third stub at 0.
  void SearchStubPair(const complex& G);
  // Moves the spare stub until the input reflection reaches Target (within
  // Tol); nothing when Tol > Target.
  void SearchMismatch(const complex& G, double Tol, double Target);
  // S11 of the stub whose reflection magnitude is closest to M.
  complex FindStubForMagnitude(double M) const;
  // The model's reaction to one simulated measurement (input reflection Rin,
  // load reflection RL, averaging count Avg): decides whether to retune.
  void ModelAutotuneStep(const complex& Rin, const complex& RL, int32_t Avg);
  // Travel time of a tuning move, seconds.
  double ComputeTuneTime(const TMotPos& StartPos, const TMotPos& StopPos) const;
  // Boundary of the realisable (typ 1) or matchable (typ 2) area at f on
  // plane; typ 0 only fills the frequency data.
  void GetRhoArea(double f, TAreaTyp typ, TRarPlane plane, TRhoArea& Rar);
  // Insertion in mm to motor steps: limited to the travel, divided by the
  // step length, rounded, limited to 0..MaxStepsUsed.
  int32_t MmToSteps(double Mm) const;

  TTunerImage& Img() { return Img_; }
  TTunerState& State() { return State_; }

 private:
  std::string ReadFreqText() const;
  void WriteFreqText(const std::string& S);
  double TravelMm() const;
  void Tune(const complex& RL);
  void SetPos(TMotPos& P, int k, int32_t Steps) const;

  TTunerImage& Img_;
  TTunerState& State_;
  TRzWin& Dev_;
};

// Reads a frequency text with an optional unit letter (h, k, M, G, T, any
// case, optionally followed by "Hz"; no letter means MHz); "," is read as
// ".". True with the frequency in Hz when it reads.
bool ReadFreqWithUnit(const std::string& Text, double& Hz);
