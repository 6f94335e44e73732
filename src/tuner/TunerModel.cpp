#include "tuner/TunerModel.h"

#include <cctype>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>

#include "device/RzWin.h"
#include "device/UnitEvents.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"
#include "tuner/TunerKeys.h"

namespace {

using cd = std::complex<double>;

constexpr double kPi = std::numbers::pi;
constexpr double kHalfSpeedOfLightMm = 1.49896229e11;  // c / 2 in mm/s: cut-off = this / a in mm
constexpr double kMaxSearchError = 1000.0;            // start value of the error searches

complex FromStd(const cd& z) { return complex{z.real(), z.imag()}; }

complex Conj(const complex& z) { return complex{z.re, -z.im}; }

// Reflection G at port 2 of S seen at port 1.
complex Through(const complex& G, const TSmatrix& S) {
  return ReflectionThroughTwoPort(G, cfRect, S, cfRect);
}
// Reflection G at port 1 of S seen at port 2.
complex ThroughB(const complex& G, const TSmatrix& S) {
  return ReflectionThroughTwoPortB(G, cfRect, S, cfRect);
}

// Highest insertion power and frequency degrees of a coefficient table as
// the evaluation uses them: the table has ten rows of ten coefficients; a
// highest power above 9 (a damaged memory file) is taken as 9, and a row
// whose degree lies outside the table contributes 0.
int UsableRows(uint8_t Nh) { return Nh > kPolyRows - 1 ? kPolyRows - 1 : Nh; }
bool UsableDegree(uint8_t Nf) { return Nf <= kPolyCols - 1; }

// 16-bit copy of a value already known to be in 0..65535.
uint16_t U16Of(int32_t V) { return static_cast<uint16_t>(ClampInt(0, V, 65535)); }

}  // namespace

// ---- construction --------------------------------------------------------------


TTunerModel::TTunerModel(TTunerImage& Img, TTunerState& State, TRzWin& Dev)
    : Img_(Img), State_(State), Dev_(Dev) {}

std::string TTunerModel::ReadFreqText() const {
  if (Host)
    if (std::optional<std::string> s = Host->GetFreqText()) return *s;
  return FreqText;
}

void TTunerModel::WriteFreqText(const std::string& S) {
  FreqText = S;
  if (Host) Host->SetFreqText(S);
}

double TTunerModel::TravelMm() const { return State_.TravelMm; }

void TTunerModel::SetPos(TMotPos& P, int k, int32_t Steps) const {
  // Positions are signed 16-bit: a usable travel beyond 32767 steps cannot
  // be stored, so positions stop there instead of wrapping negative.
  P[static_cast<size_t>(k)] =
      static_cast<int16_t>(ClampInt(0, ClampInt(0, Steps, Img_.MaxStepsUsed()), 32767));
}

// ---- tuner description keys ------------------------------------------------------

void TTunerModel::TU_MdlAnalyzIni(const std::string& sa, const std::string& s) {
  ApplyTunerKey(Img_, State_, *this, sa, s);
}

// ---- derived data ------------------------------------------------------------------

void TTunerModel::DerivedAt() {
  const double tol = State_.AtToler / 1000.0;
  Img_.SetAtTolSq(tol * tol);
  Img_.SetAtHyst_rad(State_.AtHyst * kPi / 180.0);
}

void TTunerModel::TU_MdlDerivedData() {
  TTunerImage& im = Img_;
  im.SetMmPerStepUsed(im.MmPerStep());
  const double mmPerStep = im.MmPerStepUsed();
  if (UserMax_mm > 0 && mmPerStep > 0) {
    // The usable step count is a 16-bit field: it stops at 65535.
    im.SetMaxStepsUsed(U16Of(RoundLimited(UserMax_mm / mmPerStep, 65535)));
  } else {
    im.SetMaxStepsUsed(im.MaxSteps());
    if (!(UserMax_mm > 0)) UserMax_mm = im.MaxSteps() * mmPerStep;
  }
  for (int k = 0; k < 3; ++k) SetPos(State_.StubPos, k, State_.StubPos[static_cast<size_t>(k)]);
  State_.TargetPos = State_.StubPos;
  im.SetMaxRstStepsUsed(im.MaxRstSteps());
  im.SetInRateUsed(im.InRate());
  im.SetOutRateUsed(im.OutRate());
  im.SetExtraTimeMs(0);
  if (Host) Host->EnableForm();

  im.SetWgB_mm(im.WgB_um() / 1000.0);
  // Reference plane in the coordinate of the stub positions.
  const double D = static_cast<double>(im.Ltot_um()) - im.Lref_um();
  const double P1 = im.StubDist(1), P2 = im.StubDist(2), P3 = im.StubDist(3);
  const uint8_t cls = D <= P1 ? 0 : (D >= P3 ? 1 : 2);
  im.SetRefPlaneClass(cls);
  im.SetSectLen_m(0, (cls == 0 ? P1 - D : D - P3) / 1e6);
  im.SetSectLen_m(1, (P2 - P1) / 1e6);
  im.SetSectLen_m(2, (P3 - P2) / 1e6);
  im.SetSectLen_m(3, (im.Ltot_um() - P3) / 1e6);
  im.SetFnom_Hz(im.FnominKHz() * 1000.0);
  DerivedAt();
  im.SetAtSkipCount(0);
  if (im.CellType() == 2) {
    const double a = im.WgA_um(), b = im.WgB_um();
    im.SetCoaxZ0(a > 0 && b > 0 ? std::log(a / b) * 59.9584916 : 0.0);
    const double sa = im.ShortWgA_um();
    im.SetShortCoef(sa > 0 ? im.ShortWgB_um() * 753.46062692354131096 / sa / 299792458.0 : 0.0);
  }

  // The device object takes the tuner's identity.
  TFixPar& fp = Dev_.FixPar;
  fp.Manuf = im.TuManuf();
  fp.Nickname = im.TuNick();
  fp.MdlNme = im.TuModel();
  fp.IntMdl = im.TuIntMdl();
  fp.ModelNo = im.ModelNo();
  fp.ModifNo = im.ModifNo();
  fp.SerNum = im.SerNum();
  fp.WgA_um = im.WgA_um();
  fp.WgB_um = im.WgB_um();
  fp.FnominKHz = im.FnominKHz();
  fp.IsCoax = im.CellType() == 2 ? 1 : 0;
  Dev_.f_cutoff = TRzWin::CutoffFrequency(fp);
  Dev_.VarPar.FsubstKHz = fp.FnominKHz;

  CitajFre(ReadFreqText());
  const double count = std::nearbyint(ClampReal(0.0, f_Hz / FreqResFactor, 9.2e18));
  WriteFreqText(FreqToTextUnit(static_cast<int64_t>(count), true));
}

bool ReadFreqWithUnit(const std::string& Text, double& Hz) {
  std::string t = Trim(Text);
  for (char& c : t)
    if (c == ',') c = '.';
  // The number: sign, digits, point, digits, exponent.
  size_t k = 0;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
  size_t digits = 0;
  while (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]))) ++k, ++digits;
  if (k < t.size() && t[k] == '.') {
    ++k;
    while (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]))) ++k, ++digits;
  }
  if (digits == 0) return false;
  if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
    size_t e = k + 1;
    if (e < t.size() && (t[e] == '+' || t[e] == '-')) ++e;
    if (e < t.size() && std::isdigit(static_cast<unsigned char>(t[e]))) {
      while (e < t.size() && std::isdigit(static_cast<unsigned char>(t[e]))) ++e;
      k = e;
    }
  }
  double v = 0;
  if (!TryStrToFloat(t.substr(0, k), v)) return false;
  // The unit: a letter, optionally followed by "Hz"; "Hz" alone is hertz.
  const std::string unit = UpperCase(Trim(t.substr(k)));
  double mult = 1e6;
  if (unit == "H" || unit == "HZ") {
    mult = 1;
  } else if (!unit.empty()) {
    switch (unit[0]) {
      case 'K': mult = 1e3; break;
      case 'M': mult = 1e6; break;
      case 'G': mult = 1e9; break;
      case 'T': mult = 1e12; break;
      default: return false;
    }
    const std::string rest = unit.substr(1);
    if (!rest.empty() && rest != "HZ") return false;
  }
  Hz = v * mult;
  return std::isfinite(Hz);
}

void TTunerModel::CitajFre(const std::string& Text) {
  double f = 0;
  if (!ReadFreqWithUnit(Text, f)) return;
  const double nominal = Dev_.FixPar.FnominKHz * 1000.0;
  if (f < 0.9 * nominal || f > 1.1 * nominal) f = nominal;
  f_Hz = f;
}

// ---- two-ports -------------------------------------------------------------------------

void TTunerModel::TU_FillFreqPars(double f) {
  TTunerImage& im = Img_;
  const double lambdaG = GuideWavelength(Dev_.f_cutoff, f);
  im.SetLambdaG_m(lambdaG);
  const double fnom = im.Fnom_Hz();
  const double dev = fnom > 0 ? (f / fnom - 1.0) * 100.0 : 0.0;
  im.SetFreqDev_pct(dev);
  for (int p = 1; p <= 2; ++p) {
    const int nh = UsableRows(im.PolyNh(p));
    for (int i = 0; i < kPolyRows; ++i) {
      double v = 0.0;
      const uint8_t deg = im.PolyNf(p, i);
      if (i <= nh && UsableDegree(deg))
        for (int jj = deg; jj >= 0; --jj) v = v * dev + im.PolyCoef(p, i, jj);
      im.SetParVal(p, i, v);
    }
  }
  for (int k = 0; k < 4; ++k) {
    const double theta = 2.0 * kPi * im.SectLen_m(k) / lambdaG;
    im.SetTheta_rad(k, theta);
    im.SetLineS(k, RotationMatrix(theta));
  }
  // The coaxial terms first: the stub two-ports below use them.
  if (im.CellType() == 2) {
    im.SetOmega(2.0 * kPi * f);
    const double sa = im.ShortWgA_um();
    const double cutoff = sa > 0 ? kHalfSpeedOfLightMm / (sa / 1000.0) : 0.0;
    const double lambdaShort = GuideWavelength(cutoff, f);
    im.SetLambdaShort_m(lambdaShort);
    im.SetShortReact(im.ShortCoef() * lambdaShort * f);
  }
  if (im.RefPlaneClass() == 1) im.SetRefTwoPort(TunerTwoPort(TMotPos{0, 0, 0}, 2));
  const TSmatrix zero = StubTwoPort(0.0, false);
  im.SetStubZeroS(zero);
  im.SetStubZeroPhase(ComplexArg(zero[2]));
}

TSmatrix TTunerModel::StubTwoPort(double Position, bool InSteps) const {
  const TTunerImage& im = Img_;
  const double d = InSteps ? Position * im.MmPerStep() : Position;
  const double wgb = im.WgB_mm();
  const double b = wgb != 0.0 ? d / wgb : 0.0;
  auto Poly = [&](int p) {
    double v = 0.0;
    for (int i = UsableRows(im.PolyNh(p)); i >= 0; --i) v = v * b + im.ParVal(p, i);
    return v;
  };
  const double X = Poly(1), B = Poly(2);

  cd s11, s21;
  switch (im.CellType()) {
    case 1: {
      // Symmetric T: series X, shunt B, series X.
      const cd D(2.0 * (1.0 - X * B), B + X * (2.0 - X * B));
      s11 = cd(0.0, X * (2.0 - X * B) - B) / D;
      s21 = 2.0 / D;
      break;
    }
    case 2: {
      // Coaxial cell: X is a capacitance in pF, the stub a shorted line in
      // parallel with its inductance.
      const double omega = im.Omega(), z0 = im.CoaxZ0();
      const double g = omega * (X / 1e12) * z0;
      const double X1 = std::tan(2.0 * kPi * (d + B) / 1000.0 / im.LambdaShort_m()) * im.ShortReact();
      const double X2 = im.Ls_pH() * omega / 1e12;
      const double m = (-1.0 / (-1.0 / X1 + -1.0 / X2)) / z0;
      const double u = 1.0 - g * m;
      const double w = 1.0 / (u * u + m * m);
      const cd z = 1.0 / cd(w, (2.0 * g - m * (g * g + 1.0)) * u * w);
      s11 = (z - 1.0) / (z + 1.0);
      s21 = 1.0 / cd(u, g + m * (1.0 - g * g) / 2.0);
      break;
    }
    default:
      // No stub model for this cell: the stub is transparent.
      s11 = 0.0;
      s21 = 1.0;
      break;
  }
  return TSmatrix{FromStd(s11), FromStd(s21), FromStd(s21), FromStd(s11)};
}

TSmatrix TTunerModel::TunerTwoPort(const TMotPos& Positions, int Ending) const {
  TSmatrix S = StubTwoPort(Positions[0], true);
  S = CascadeTwoPorts(S, Img_.LineS(1));
  S = CascadeTwoPorts(S, StubTwoPort(Positions[1], true));
  S = CascadeTwoPorts(S, Img_.LineS(2));
  S = CascadeTwoPorts(S, StubTwoPort(Positions[2], true));
  if (Ending == 1) S = CascadeTwoPorts(S, Img_.LineS(3));
  if (Ending == 2) S = CascadeTwoPorts(S, Img_.LineS(0));
  return S;
}

// ---- autotune ---------------------------------------------------------------------------

int32_t TTunerModel::MmToSteps(double Mm) const {
  const double step = Img_.MmPerStepUsed();
  if (!(step > 0)) return 0;
  const double mm = ClampReal(0.0, Mm, TravelMm());
  return ClampInt(0, RoundLimited(mm / step, 2147483647), Img_.MaxStepsUsed());
}

void TTunerModel::TU_AutoTun(const complex& RhoL) {
  complex L = RhoL;
  LimitMagnitude(L, MaxMag_mU / 1000.0);
  const complex G = Through(L, Img_.LineS(3));
  Img_.AtPairSel = SelectStubPair(G);
  SearchStubPair(G);
  SearchMismatch(G, State_.AtToler / 1000.0, State_.AtTarget / 1000.0);
}

complex TTunerModel::FindStubForMagnitude(double M) const {
  const double H = TravelMm();
  auto F = [&](double x) { return ComplexAbs(StubTwoPort(x, false)[0]) - M; };
  double x = 0.0, step = H;
  double previous = F(0.0);
  for (int round = 0; round < 100; ++round) {
    x = ClampReal(0.0, x + step, H);
    const double f = F(x);
    if (previous * f <= 0) {
      if (std::fabs(f) < 0.005 || std::fabs(step) <= Img_.MmPerStep()) break;
      step = -step / 2.0;
    }
    previous = f;
  }
  return StubTwoPort(x, false)[0];
}

uint8_t TTunerModel::SelectStubPair(const complex& G) {
  const double M = ComplexAbs(G);
  const double p = ComplexArg(G);
  const double c = ComplexArg(Conj(FindStubForMagnitude(M)));
  const double phase0 = Img_.StubZeroPhase();
  const double th1 = Img_.Theta_rad(1), th2 = Img_.Theta_rad(2);
  // e: the load that stub 2 alone matches; l: the one stub 1 alone matches;
  // c: the one stub 3 alone matches.
  const double e = c + 2.0 * (th2 + phase0);
  const double h = 2.0 * (2.0 * phase0 + th1 + th2);
  const double l = c + h;
  double m = WrapPhase(1, 0, (l + c) / 2.0);
  const double o = WrapPhase(1, 0, m + kPi);
  const bool keep = h < 2.0 * kPi ? AngleInSector(l, c, m) : AngleInSector(c, l, m);
  if (!keep) m = o;
  const uint8_t r = AngleInSector(e, m, p) ? 1 : 0;

  // Near a boundary point the previous choice stays.
  const double hyst = Img_.AtHyst_rad();
  const complex pm{M * std::cos(m), M * std::sin(m)};
  const complex pe{M * std::cos(e), M * std::sin(e)};
  if (ComplexSqrAbs(ComplexSub(G, pm)) < hyst * hyst || ComplexSqrAbs(ComplexSub(G, pe)) < hyst * hyst)
    return Img_.AtPairSel;
  return r;
}

void TTunerModel::SearchStubPair(const complex& G) {
  const bool pair23 = Img_.AtPairSel == 1;
  const double H = TravelMm();

  // Source side of the pair (Gs, seen from the source-side stub towards the
  // source, behind the network T) and load side (Gl).
  TSmatrix T;
  complex Gs{0, 0}, Gl;
  TSmatrix inner;
  if (pair23) {
    // Stub 1 at zero and section 1 lie between the matched source and stub
    // 2. The source reflection there is T22 of that lossless network: the
    // conjugate of the load that de-embedding a matched input through T
    // gives (using that load itself would match against the conjugate of
    // the real source and leave a residual mismatch of about 2 |Im T22|).
    T = CascadeTwoPorts(Img_.StubZeroS(), Img_.LineS(1));
    Gs = Conj(ReflectionDeembed(ComplexZero, cfRect, T, cfRect));
    Gl = G;
    inner = Img_.LineS(2);
  } else {
    T = CascadeTwoPorts(Img_.LineS(2), Img_.StubZeroS());
    Gl = Through(G, T);
    inner = Img_.LineS(1);
  }

  // A(y): the load seen through the load-side stub; B(x): the source seen
  // through the source-side stub and the inner section.
  auto A = [&](double y) { return Through(Gl, StubTwoPort(y, false)); };
  auto SrcNet = [&](double x) { return CascadeTwoPorts(StubTwoPort(x, false), inner); };
  auto Bx = [&](const TSmatrix& net) { return ThroughB(Gs, net); };
  auto Err = [](const complex& b, const complex& a) { return ComplexSqrAbs(ComplexSub(b, Conj(a))); };
  // Input reflection through the source-side network with the load side ay.
  auto InputReflection = [&](const TSmatrix& net, const complex& ay) {
    const complex atSource = Through(ay, net);
    return pair23 ? Through(atSource, T) : atSource;
  };

  // Coarse grid.
  const int n = ClampInt(1, State_.Breakup, 50);
  const double h = H / n;
  std::array<complex, 51> As, Bs;
  for (int k = 0; k <= n; ++k) {
    As[static_cast<size_t>(k)] = A(k * h);
    Bs[static_cast<size_t>(k)] = Bx(SrcNet(k * h));
  }
  double best = kMaxSearchError;
  int bi = 0, bj = 0;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const double e = Err(Bs[static_cast<size_t>(i)], As[static_cast<size_t>(j)]);
      if (e < best) {
        best = e;
        bi = i;
        bj = j;
      }
    }

  // Fine search around the best grid point. The values at the point reached
  // are carried from round to round; only the trial points are computed.
  double x = bi * h, y = bj * h;
  double hx = h, hy = h;
  const double s = State_.MinStep / 10.0 * Img_.MmPerStep();
  complex ay = A(y);
  TSmatrix netx = SrcNet(x);
  complex bx = Bx(netx);
  for (int round = 1;; ++round) {
    const double xn = ClampReal(0.0, x + hx, H);
    const double yn = ClampReal(0.0, y + hy, H);
    const complex ayn = A(yn);
    const TSmatrix netxn = SrcNet(xn);
    const complex bxn = Bx(netxn);
    const double errs[4] = {Err(bx, ay), Err(bx, ayn), Err(bxn, ay), Err(bxn, ayn)};
    int winner = -1;
    best = kMaxSearchError;
    for (int k = 0; k < 4; ++k)
      if (errs[k] < best) {
        best = errs[k];
        winner = k;
      }
    // No candidate could be computed: keep the point reached.
    if (winner < 0) break;
    const bool keepX = winner < 2, keepY = winner % 2 == 0;
    if (keepX) hx = -hx / 2.0;
    if (keepY) hy = -hy / 2.0;
    // Move to the chosen point.
    if (!keepX) {
      x = xn;
      netx = netxn;
      bx = bxn;
    }
    if (!keepY) {
      y = yn;
      ay = ayn;
    }
    const double R = ComplexSqrAbs(InputReflection(netx, ay));
    if (R < 2.5e-5 || (std::fabs(hx) < s && std::fabs(hy) < s) || round >= State_.MaxIter) break;
  }

  const int32_t xs = MmToSteps(x), ys = MmToSteps(y);
  TMotPos& t = State_.TargetPos;
  if (pair23) {
    SetPos(t, 0, 0);
    SetPos(t, 1, xs);
    SetPos(t, 2, ys);
  } else {
    SetPos(t, 0, xs);
    SetPos(t, 1, ys);
    SetPos(t, 2, 0);
  }
}

void TTunerModel::SearchMismatch(const complex& G, double Tol, double Target) {
  if (Tol > Target) return;
  const int spare = Img_.AtPairSel == 1 ? 0 : 2;
  TMotPos& t = State_.TargetPos;
  SetPos(t, spare, 0);
  const int32_t maxSteps = Img_.MaxStepsUsed();
  int32_t v = ClampInt(1, maxSteps / 10, maxSteps);
  auto F = [&] { return ComplexAbs(Through(G, TunerTwoPort(t, 0))) - Target; };
  double previous = F();
  if (previous >= 0) return;
  int32_t position = 0;
  for (int round = 0; round < 100; ++round) {
    position = ClampInt(0, position + v, maxSteps);
    SetPos(t, spare, position);
    const double f = F();
    if (previous * f <= 0) {
      if (std::fabs(f) < Tol || std::abs(v) <= 2) break;
      v = -(v / 2);
    }
    previous = f;
  }
}

void TTunerModel::Tune(const complex& RL) {
  TU_AutoTun(RL);
  State_.StubPos = State_.TargetPos;
  if (WasTune1Click) {
    const double t = ComputeTuneTime(TuStartPos, State_.StubPos);
    emit Dev_.Events().TuneTimeMeasured(t);
    WasTune1Click = false;
  }
  emit Dev_.Events().MotorPositionsChanged();
}

void TTunerModel::ModelAutotuneStep(const complex& Rin, const complex& RL, int32_t Avg) {
  if (Img_.TunerPresent() == 0) return;
  complex rin = Rin;
  if (Host)
    if (std::optional<complex> u = Host->UncertaintyTerm(Runcert, Avg)) rin = ComplexAdd(rin, *u);
  MotRunning = false;
  GoDirect = false;
  if (Btune1) {
    Btune1 = false;
    Tune(RL);
    return;
  }
  if (!State_.AtActive) return;
  if (Img_.AtSkipCount() < State_.AtSkip) {
    Img_.SetAtSkipCount(static_cast<uint16_t>(Img_.AtSkipCount() + 1));
    return;
  }
  const double e = ComplexAbs(rin);
  if (std::fabs(e - State_.AtTarget / 1000.0) >= State_.AtToler / 1000.0) {
    NTunBurst = 1;
    Img_.SetAtSkipCount(State_.AtSkip);
    Tune(RL);
  } else if (NTunBurst >= 3) {
    Img_.SetAtSkipCount(0);
  } else {
    ++NTunBurst;
    Img_.SetAtSkipCount(State_.AtSkip);
    Tune(RL);
  }
}

double TTunerModel::ComputeTuneTime(const TMotPos& StartPos, const TMotPos& StopPos) const {
  int32_t d = 0;
  for (size_t k = 0; k < 3; ++k) {
    const int32_t dk = static_cast<int32_t>(StopPos[k]) - StartPos[k];
    if (std::abs(dk) > std::abs(d)) d = dk;
  }
  if (d == 0) return 0.0;
  const uint16_t rate = d <= 0 ? Img_.InRateUsed() : Img_.OutRateUsed();
  // A motor without a rate (a damaged image) does not move at all.
  if (rate == 0) return 0.0;
  return std::abs(d) / static_cast<double>(rate);
}

void TTunerModel::GetRhoArea(double f, TAreaTyp typ, TRarPlane plane, TRhoArea& Rar) {
  TU_FillFreqPars(f);
  if (typ == 0) return;
  const int32_t maxSteps = Img_.MaxStepsUsed();
  auto q = [&](int k) { return ClampInt(0, RoundLimited(k * maxSteps / 24.0, 2147483647), maxSteps); };
  const bool bilin = Dev_.BiTr().GetActive() && Host != nullptr;
  auto transform = [&](complex& v, bool InputToLoad) {
    if (std::optional<complex> t = Host->BilinTransform(v, f, InputToLoad)) v = *t;
  };
  const double th0 = Img_.Theta_rad(0), th1 = Img_.Theta_rad(1), th2 = Img_.Theta_rad(2),
               th3 = Img_.Theta_rad(3);

  auto Point = [&](const TMotPos& pos) {
    const TSmatrix S = TunerTwoPort(pos, 0);
    complex v;
    if (typ == 2) {
      v = Conj(S[3]);
      switch (plane) {
        case 0: ComplexRotate(v, 2.0 * th3); break;
        case 1: break;
        case 2: ComplexRotate(v, -2.0 * (th1 + th2)); break;
        case 3: ComplexRotate(v, -2.0 * (th0 + th1 + th2)); break;
        case 4:
          ComplexRotate(v, -2.0 * (th1 + th2));
          if (bilin) transform(v, true);
          break;
        default: break;
      }
      LimitMagnitude(v, MaxMag_mU / 1000.0);
    } else {
      v = S[0];
      switch (plane) {
        case 0: ComplexRotate(v, 2.0 * (th1 + th2 + th3)); break;
        case 1: ComplexRotate(v, 2.0 * (th1 + th2)); break;
        case 2: break;
        case 3: ComplexRotate(v, -2.0 * th0); break;
        case 4:
          if (bilin) transform(v, false);
          break;
        default: break;
      }
    }
    return QPoint(RoundLimited(v.re * 30000.0, 32767), RoundLimited(v.im * 30000.0, 32767));
  };

  // Each pair's boundary: the load-side stub runs out, then the source-side
  // one, then both back, with the third stub at zero. Positions are worked
  // on in a copy: the current positions stay as they are.
  for (int i = 0; i < 2; ++i) {
    TMotPos pos{0, 0, 0};
    const int inner = i + 1;  // index of stub i+2
    const int outer = i;      // index of stub i+1
    int idx = 0;
    auto Put = [&] { Rar[static_cast<size_t>(i)][static_cast<size_t>(idx++)] = Point(pos); };
    for (int k = 0; k <= 24; ++k) { SetPos(pos, inner, q(k)); Put(); }
    for (int k = 0; k <= 24; ++k) { SetPos(pos, outer, q(k)); Put(); }
    for (int k = 24; k >= 0; --k) { SetPos(pos, inner, q(k)); Put(); }
    for (int k = 24; k >= 0; --k) { SetPos(pos, outer, q(k)); Put(); }
  }
}
