#include "unitsim/UnitModel.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>

#include "device/MeasRecord.h"
#include "device/MeasRecordEncode.h"
#include "device/TunerImage.h"
#include "shared/Daq.h"
#include "unitsim/UnitSim.h"

namespace {

constexpr uint8_t kPrefix = 128;
constexpr uint8_t kStart = 28;
constexpr uint8_t kMeas = 16;

// Codes of the catalogue.
enum : uint8_t {
  cDevInfo = 5,
  cFreqSpan = 6,
  cFreqSubst = 7,
  cReset = 8,
  c10 = 10,
  c11 = 11,
  cRun = 17,
  cStop = 18,
  cPing = 20,
  cServerStop = 34,
  cChunk = 40,
  cVersion = 42,
  cVersionText = 43,
  c45 = 45,
  cDevSelect = 50,
  cRectif = 52,
  cSig = 53,
  cPowerCal = 55,
  cCounter = 56,
  cAveraging = 57,
  cPulsed = 59,
  cTimeouts = 61,
  cFixPar = 63,
  cVarPar = 64,
  cTunerMem = 65,
  cTunerInfo = 66,
  cHome = 69,
  cMpo = 71,
  cAtc = 72,
  cAtp = 73,
  cTunerStatus = 74,
  cFreqSampl = 75,
  cMotRefresh = 76,
  cServer = 80,
  cHso = 94,
  cHro = 95,
  cTso = 96,
  cTro = 97,
  cFlag98 = 98,
};

using Bytes = std::vector<uint8_t>;

std::vector<std::string> Words(const std::vector<uint8_t>& data) {
  std::vector<std::string> w;
  std::string cur;
  for (uint8_t b : data) {
    if (b == ' ' || b == '\r' || b == '\n' || b == '\t') {
      if (!cur.empty()) w.push_back(cur);
      cur.clear();
    } else {
      cur += static_cast<char>(b);
    }
  }
  if (!cur.empty()) w.push_back(cur);
  return w;
}

bool ToInt(const std::string& s, int64_t& v) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, v);
  return r.ec == std::errc() && r.ptr == end;
}

bool ToReal(const std::string& s, double& v) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, v);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

// The integers after the keyword: exactly n of them, else false.
bool Ints(const std::vector<std::string>& w, size_t n, std::vector<int64_t>& out) {
  if (w.size() != n + 1) return false;
  out.assign(n, 0);
  for (size_t i = 0; i < n; ++i)
    if (!ToInt(w[i + 1], out[i])) return false;
  return true;
}

template <typename T>
T Narrow(int64_t v) {
  return static_cast<T>(std::clamp<int64_t>(v, std::numeric_limits<T>::min(),
                                            std::numeric_limits<T>::max()));
}

void Put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void Put32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

Bytes FrameOf(uint8_t code, const Bytes& data) {
  Bytes out{kPrefix, kStart};
  for (uint8_t b : data) {
    out.push_back(b);
    if (b == kPrefix) out.push_back(kPrefix);
  }
  out.push_back(kPrefix);
  out.push_back(code);
  return out;
}

int32_t RoundTo32(double x) { return Narrow<int32_t>(static_cast<int64_t>(std::nearbyint(
    std::clamp(x, -9.2e18, 9.2e18)))); }

}  // namespace

struct UnitModel::State {
  uint16_t version = 59;
  bool idFail = false;
  std::string info = "Ulmaro measuring server (stand-in)";
  TFixPar fix;
  TVarPar var;
  TRectif rect;
  TPulsed puls;
  TMeaStp mstp;
  TDevInfo dev;
  std::array<uint8_t, kTunerImageSize> tun{};
  uint8_t tunStatus = 0;
  bool run = true, send = false;
  int chunk = 0;
  float powCorr = 1;
  uint16_t motRefresh = 1000;
  TMotPos pos{};
  uint8_t motStat1 = 0, motStat2 = 0;
  int atTarget = 0, atToler = 25, atSkip = 1, atWaitRF = 1, atSmooth = 1, atDelay = 0;
  int atHyst = 5, atMode = 0;
  bool atOnOff = false;
  int singleTunes = 0;
  int restarts = 0, stops = 0, unaskedRestarts = 0;
  std::string lastRss, lastReset;
  int pingOffset = 0;
  uint8_t flag98 = 0;
  uint16_t rzTout = 237, motTout = 628;
  UnitLoad load;
  int periodMs = 20;
  bool tunerBlock = false;

  State() { PowerUp(); }

  void PowerUp() {
    *this = State(0);
    fix.MemVer = 129;
    fix.Manuf = "ORVELA";
    fix.Nickname = "Ruvex";
    fix.MdlNme = "RUVEX WR340";
    fix.IntMdl = "RVX-W340";
    fix.ModelNo = 1;
    fix.ModifNo = 8;
    fix.SerNum = 1234;
    fix.WgA_um = 86360;
    fix.WgB_um = 43180;
    fix.FnominKHz = 2450000;
    fix.IsCoax = 0;
    fix.IsDaq_Dummy = 0;
    fix.IsTuner = 1;
    fix.Divider = 32;
    fix.Fclk_Hz = 2000000;
    fix.TmpMin = 5;
    fix.TmpMax = 55;
    fix.FmaxSmpl = 200000;
    fix.RuvModulBit = 14;
    fix.TrgDigIn = 1;
    fix.TempChnl = 4;
    fix.TempRng = 2;
    fix.KodId = {'R', 'V', '0', '0', '1'};

    var.Waveform = 0;
    var.FdeltaMHz = 61;
    var.FsubstKHz = 2450000;
    var.IsCntOn = 1;
    var.Vrpt = 201;
    var.Trpt = 8;
    var.TrgMeth_AccLvl = static_cast<uint16_t>(25 | (50 << 7));
    var.TcountCw = 20000;
    var.MinMaxTrgLvl = 50;
    var.AutoRun = 1;
    var.FsamplCw = 10000;

    rect.RippleFreq = 50;
    rect.Periods = 1;
    rect.Nvzoriek = 201;
    rect.TcntUs = 2992;
    rect.Bsamples = false;
    UpdateRectifRates();
    puls.TsamplUs = 1000;
    puls.Nvzoriek = 201;
    puls.TcntUs = 32;
    puls.TmaxMs = 100;
    puls.Bsamples = false;
    UpdatePulsedRate();

    mstp.OnPeriod_ms = 0;
    mstp.OfsPeriod_s = 30;
    mstp.FPeriod_ms = 0;
    mstp.TPeriod_s = 30;
    mstp.TxPeriod_ms = 1000;
    mstp.TxMask = 7;
    mstp.OnRnge = -1;
    mstp.OfsRnge = -1;
    mstp.OfsEqualOn = true;
    mstp.AkoOnOff = 2;

    dev.DeviceName = "RVX acquisition";
    dev.Enabled = 1;
    dev.RngTabIdx = 4;
    dev.Range = TDaqRange{};
    dev.RangeNames = {"10V", "5V", "2V", "1V", "", "", "", ""};
    dev.LoRange = 0;
    dev.HiRange = 3;
    dev.Settings = TDaq::SimulatedSettings();

    TTunerImage img;
    img.LoadDefaults();
    img.SetTunerPresent(1);
    tun = img.Bytes;

    // Power-up states from the unit's autorun bits.
    run = (var.AutoRun & 1) != 0;
    send = (var.AutoRun & 2) != 0;
  }

  void UpdateRectifRates() {
    rect.Fvzork = rect.Periods > 0 ? RoundTo32((rect.Nvzoriek - 1.0) * rect.RippleFreq / rect.Periods)
                                   : 0;
    rect.RplPeri_us = rect.RippleFreq > 0 ? RoundTo32(1e6 / rect.RippleFreq) : 0;
  }
  void UpdatePulsedRate() {
    puls.Fvzork = puls.TsamplUs > 0 ? RoundTo32((puls.Nvzoriek - 1.0) * 1e6 / puls.TsamplUs) : 0;
  }

 private:
  explicit State(int) {}
};

UnitModel::UnitModel(UnitSim& unit) : unit_(unit), s_(std::make_unique<State>()) { Install(); }

UnitModel::~UnitModel() { StopStream(); }

void UnitModel::StartStream() {
  std::lock_guard<std::mutex> lk(mu_);
  if (thread_.joinable()) return;
  quit_ = false;
  thread_ = std::thread([this] { StreamLoop(); });
}

void UnitModel::StopStream() {
  {
    std::lock_guard<std::mutex> lk(mu_);
    quit_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void UnitModel::StreamLoop() {
  std::unique_lock<std::mutex> lk(mu_);
  while (!quit_) {
    cv_.wait_for(lk, std::chrono::milliseconds(std::max(1, s_->periodMs)));
    if (quit_) break;
    if (!(s_->run && s_->send)) continue;
    const Bytes frame = FrameOf(kMeas, MakeRecordLocked(s_->tunerBlock));
    lk.unlock();
    unit_.SendRaw(frame);
    ++streamed_;
    lk.lock();
  }
}

void UnitModel::Reset() {
  std::lock_guard<std::mutex> lk(mu_);
  s_->PowerUp();
}

void UnitModel::Restart() {
  std::lock_guard<std::mutex> lk(mu_);
  s_->run = (s_->var.AutoRun & 1) != 0;
  s_->send = (s_->var.AutoRun & 2) != 0;
  ++s_->unaskedRestarts;
}

int UnitModel::UnaskedRestarts() const {
  std::lock_guard<std::mutex> lk(mu_);
  return s_->unaskedRestarts;
}

// ---- getters and setters -----------------------------------------------------------

#define UM_LOCK std::lock_guard<std::mutex> lk(mu_)

void UnitModel::SetServerVersion(uint16_t v) { UM_LOCK; s_->version = static_cast<uint16_t>(v & 0x7FFF); }
void UnitModel::SetIdFail(bool f) { UM_LOCK; s_->idFail = f; }
void UnitModel::SetServerInfo(const std::string& t) { UM_LOCK; s_->info = t; }
uint16_t UnitModel::ServerVersion() const { UM_LOCK; return s_->version; }
TFixPar UnitModel::FixPar() const { UM_LOCK; return s_->fix; }
void UnitModel::SetFixPar(const TFixPar& f) { UM_LOCK; s_->fix = f; }
TVarPar UnitModel::VarPar() const { UM_LOCK; return s_->var; }
void UnitModel::SetVarPar(const TVarPar& v) { UM_LOCK; s_->var = v; }
TRectif UnitModel::Rectif() const { UM_LOCK; return s_->rect; }
TPulsed UnitModel::Pulsed() const { UM_LOCK; return s_->puls; }
TMeaStp UnitModel::MeaStp() const { UM_LOCK; return s_->mstp; }
TDevInfo UnitModel::DevInfo() const { UM_LOCK; return s_->dev; }
std::array<uint8_t, 3600> UnitModel::TunerMemory() const { UM_LOCK; return s_->tun; }
void UnitModel::SetTunerMemory(const std::array<uint8_t, 3600>& b, uint8_t status) {
  UM_LOCK;
  s_->tun = b;
  s_->tunStatus = status;
}
bool UnitModel::Running() const { UM_LOCK; return s_->run; }
bool UnitModel::Sending() const { UM_LOCK; return s_->send; }
int UnitModel::ChunkSize() const { UM_LOCK; return s_->chunk; }
float UnitModel::PowerCorrection() const { UM_LOCK; return s_->powCorr; }
uint16_t UnitModel::MotRefreshMs() const { UM_LOCK; return s_->motRefresh; }
TMotPos UnitModel::StubPos() const { UM_LOCK; return s_->pos; }
int UnitModel::SingleTunes() const { UM_LOCK; return s_->singleTunes; }
int UnitModel::AutotuneMode() const { UM_LOCK; return s_->atMode; }
bool UnitModel::SendTunePositions() const { UM_LOCK; return s_->atOnOff; }
int UnitModel::ServerRestarts() const { UM_LOCK; return s_->restarts; }
int UnitModel::ServerStops() const { UM_LOCK; return s_->stops; }
std::string UnitModel::LastRss() const { UM_LOCK; return s_->lastRss; }
std::string UnitModel::LastReset() const { UM_LOCK; return s_->lastReset; }
void UnitModel::SetPingOffset(int o) { UM_LOCK; s_->pingOffset = o; }
void UnitModel::SetMotorStatus(uint8_t a, uint8_t b) {
  UM_LOCK;
  s_->motStat1 = a;
  s_->motStat2 = b;
}
void UnitModel::SetLoad(const UnitLoad& l) { UM_LOCK; s_->load = l; }
UnitLoad UnitModel::Load() const { UM_LOCK; return s_->load; }
void UnitModel::SetStreamPeriodMs(int ms) {
  {
    UM_LOCK;
    s_->periodMs = std::max(1, ms);
  }
  cv_.notify_all();
}
void UnitModel::SetTunerBlockInRecords(bool on) { UM_LOCK; s_->tunerBlock = on; }

std::vector<uint8_t> UnitModel::MakeRecord() const {
  UM_LOCK;
  return MakeRecordLocked(s_->tunerBlock);
}

#undef UM_LOCK

std::vector<uint8_t> UnitModel::MakeRecordLocked(bool tunerBlock) const {
  const UnitLoad& l = s_->load;
  TMerValues v;
  v.Status = MerStat::DevData;
  if (tunerBlock) v.Status |= MerStat::Tuner | MerStat::TunerReady;
  v.ErrByte = l.ErrByte;
  EncodeMerPower(l.PincW, v.PincMant, v.PincExp);
  v.Temp10 = Narrow<int16_t>(static_cast<int64_t>(std::nearbyint(std::clamp(l.TempC * 10, -4e4, 4e4))));
  v.RhoMRe = ReflToWord(l.RhoRe);
  v.RhoMIm = ReflToWord(l.RhoIm);
  v.Fre = RoundTo32(l.FreqHz / 10);
  v.RhoZRe = ReflToWord(l.LoadRe);
  v.RhoZIm = ReflToWord(l.LoadIm);
  v.StubPos = s_->pos;
  v.MotStat1 = s_->motStat1;
  v.MotStat2 = s_->motStat2;
  TMerObjekt mo{};
  const int n = EncodeMerData(v, mo);
  return Bytes(mo.begin(), mo.begin() + n);
}

// ---- the commands ---------------------------------------------------------------------

void UnitModel::Install() {
  UnitSim& u = unit_;
  // A handler that runs with the state locked and answers afterwards, so
  // that nothing is sent while the lock is held.
  auto on = [this, &u](uint8_t code, std::function<void(State&, const UnitFrame&, Bytes&, int&)> fn,
                       bool dataReply) {
    u.SetHandler(code, [this, code, fn, dataReply](UnitSim& unit, const UnitFrame& f) {
      Bytes reply;
      int ack = -1;  // status of an acknowledgement to send, -1 none
      bool wake = false;
      {
        std::lock_guard<std::mutex> lk(mu_);
        const bool before = s_->run && s_->send;
        fn(*s_, f, reply, ack);
        wake = !before && s_->run && s_->send;
      }
      if (dataReply && !reply.empty()) unit.SendFrame(code, reply);
      if (ack >= 0) unit.SendAck(code, static_cast<uint8_t>(ack));
      if (wake) cv_.notify_all();
    });
  };
  const bool data = true, noData = false;

  // Start, stop (bare) and the data stream ("SRS", framed with 17).
  on(cRun, [](State& s, const UnitFrame& f, Bytes& reply, int& ack) {
    if (!f.Framed) {
      s.run = true;
      ack = 0;
      return;
    }
    std::vector<int64_t> v;
    const auto w = Words(f.Data);
    if (w.empty() || w[0] != "SRS" || !Ints(w, 2, v) || v[0] < 0 || v[0] > 2 || v[1] < 0 ||
        v[1] > 2) {
      ack = 1;
      return;
    }
    if (v[0] == 2 && v[1] == 2) {
      reply = {static_cast<uint8_t>(s.run), static_cast<uint8_t>(s.send)};
      ack = 0;
      return;
    }
    if (v[0] < 2) s.run = v[0] == 1;
    if (v[1] < 2) s.send = v[1] == 1;
    ack = 0;
  }, data);
  on(cStop, [](State& s, const UnitFrame&, Bytes&, int& ack) {
    s.run = false;
    ack = 0;
  }, noData);
  for (uint8_t c : {uint8_t{12}, uint8_t{c10}, uint8_t{c11}})
    on(c, [](State&, const UnitFrame&, Bytes&, int& ack) { ack = 0; }, noData);

  on(cPing, [](State& s, const UnitFrame& f, Bytes& reply, int&) {
    std::vector<int64_t> v;
    const auto w = Words(f.Data);
    if (w.empty() || w[0] != "PNG" || !Ints(w, 1, v)) return;
    reply = {static_cast<uint8_t>(v[0] + s.pingOffset)};
  }, data);

  on(cServerStop, [](State& s, const UnitFrame&, Bytes&, int&) { ++s.stops; }, noData);
  on(cServer, [](State& s, const UnitFrame& f, Bytes&, int&) {
    if (!f.Framed) {
      ++s.restarts;
      return;
    }
    s.lastRss.assign(f.Data.begin(), f.Data.end());
  }, noData);

  on(cChunk, [](State& s, const UnitFrame& f, Bytes& reply, int&) {
    if (!f.Framed || f.Data.size() != 2) return;
    s.chunk = f.Data[0] | (f.Data[1] << 8);
    Put16(reply, static_cast<uint16_t>(s.chunk));
  }, data);

  on(cVersion, [](State& s, const UnitFrame&, Bytes& reply, int&) {
    Put16(reply, static_cast<uint16_t>((s.version & 0x7FFF) | (s.idFail ? 0x8000 : 0)));
  }, data);
  // The text goes out even when it is empty: a frame without data.
  u.SetHandler(cVersionText, [this](UnitSim& unit, const UnitFrame&) {
    std::string t;
    {
      std::lock_guard<std::mutex> lk(mu_);
      t = s_->info;
    }
    unit.SendFrame(cVersionText, Bytes(t.begin(), t.end()));
  });

  on(c45, [](State&, const UnitFrame&, Bytes& reply, int&) {
    for (int i = 0; i < 54; ++i) reply.push_back(static_cast<uint8_t>(i * 3 + 1));
  }, data);

  on(cDevInfo, [](State& s, const UnitFrame&, Bytes& reply, int&) {
    reply.resize(TDevInfo::kSize);
    s.dev.Encode(reply.data());
  }, data);
  on(cDevSelect, [](State& s, const UnitFrame&, Bytes& reply, int&) {
    TDaqRange r = s.dev.Range;
    if (s.dev.RngTabIdx > 0) r.ComRng = static_cast<uint8_t>(s.dev.RngTabIdx - 1);
    reply.resize(TDaqRange::kSize);
    r.Encode(reply.data());
  }, data);

  on(cFixPar, [](State& s, const UnitFrame&, Bytes& reply, int&) {
    reply.resize(TFixPar::kSize);
    s.fix.Encode(reply.data());
  }, data);
  on(cVarPar, [](State& s, const UnitFrame&, Bytes& reply, int&) {
    reply.resize(TVarPar::kSize);
    s.var.Encode(reply.data());
  }, data);
  on(cRectif, [](State& s, const UnitFrame&, Bytes& reply, int&) {
    reply.resize(TRectif::kSize);
    PackRectif(s.rect, reply.data());
  }, data);
  on(cPulsed, [](State& s, const UnitFrame&, Bytes& reply, int&) {
    reply.resize(TPulsed::kSize);
    PackPulsed(s.puls, reply.data());
  }, data);
  on(cTunerMem, [](State& s, const UnitFrame&, Bytes& reply, int&) {
    reply.assign(s.tun.begin(), s.tun.end());
    reply.push_back(s.tunStatus);
  }, data);
  on(cTimeouts, [](State& s, const UnitFrame&, Bytes& reply, int&) {
    Put16(reply, s.rzTout);
    Put16(reply, s.motTout);
  }, data);

  // The waveform setup.
  on(cSig, [](State& s, const UnitFrame& f, Bytes&, int& ack) {
    const auto w = Words(f.Data);
    ack = 1;
    if (w.size() < 2 || w[0] != "SIG") return;
    int64_t wf = 0;
    if (!ToInt(w[1], wf) || wf < 0 || wf > 2) return;
    if (w.size() == 2) {  // the waveform alone
      s.var.Waveform = static_cast<uint8_t>(wf);
      ack = 0;
      return;
    }
    std::vector<int64_t> v;
    if (wf == 0 || !Ints(w, 10, v)) return;
    // v[0] is the waveform; then the five sampling and four trigger values.
    if (wf == 1) {
      s.rect.RippleFreq = Narrow<uint16_t>(v[1]);
      s.rect.Periods = Narrow<uint16_t>(v[2]);
      s.rect.Nvzoriek = Narrow<uint16_t>(v[3]);
      s.rect.TcntUs = Narrow<int32_t>(v[4]);
      s.rect.Bsamples = v[5] != 0;
      s.UpdateRectifRates();
    } else {
      s.puls.TsamplUs = Narrow<int32_t>(v[1]);
      s.puls.TmaxMs = Narrow<uint16_t>(v[2]);
      s.puls.Nvzoriek = Narrow<uint16_t>(v[3]);
      s.puls.TcntUs = Narrow<int32_t>(v[4]);
      s.puls.Bsamples = v[5] != 0;
      s.UpdatePulsedRate();
    }
    s.var.Waveform = static_cast<uint8_t>(wf);
    s.var.MinMaxTrgLvl = Narrow<uint8_t>(v[6]);
    s.var.TrgMeth_AccLvl = static_cast<uint16_t>((v[7] & 127) | ((v[8] & 127) << 7) |
                                                 ((v[9] & 3) << 14));
    ack = 0;
  }, noData);

  on(cAveraging, [](State& s, const UnitFrame& f, Bytes&, int& ack) {
    std::vector<int64_t> v;
    const auto w = Words(f.Data);
    ack = 1;
    if (w.empty() || w[0] != "AVR" || !Ints(w, 2, v)) return;
    s.var.Vrpt = Narrow<uint16_t>(v[0]);
    s.var.Trpt = Narrow<uint16_t>(v[1]);
    ack = 0;
  }, noData);
  on(cCounter, [](State& s, const UnitFrame& f, Bytes&, int& ack) {
    std::vector<int64_t> v;
    const auto w = Words(f.Data);
    ack = 1;
    if (w.empty() || w[0] != "XXX" || !Ints(w, 2, v)) return;
    s.var.TcountCw = Narrow<int32_t>(v[0]);
    s.var.IsCntOn = static_cast<uint8_t>(v[1] & 1);
    ack = 0;
  }, noData);
  for (uint8_t c : {uint8_t{cFreqSpan}, uint8_t{cFreqSubst}, uint8_t{cFreqSampl}}) {
    on(c, [c](State& s, const UnitFrame& f, Bytes&, int& ack) {
      std::vector<int64_t> v;
      const auto w = Words(f.Data);
      ack = 1;
      if (w.empty() || w[0] != "FRE" || !Ints(w, 1, v)) return;
      if (c == cFreqSpan) s.var.FdeltaMHz = Narrow<uint16_t>(v[0]);
      else if (c == cFreqSubst) s.var.FsubstKHz = Narrow<int32_t>(v[0]);
      else s.var.FsamplCw = Narrow<int32_t>(v[0]);
      ack = 0;
    }, noData);
  }
  on(cPowerCal, [](State& s, const UnitFrame& f, Bytes& reply, int&) {
    const auto w = Words(f.Data);
    double x = 0;
    int64_t ch = 0;
    if (w.size() != 3 || w[0] != "PCR" || !ToReal(w[1], x) || !ToInt(w[2], ch)) return;
    s.powCorr = static_cast<float>(x);
    Put32(reply, std::bit_cast<uint32_t>(s.powCorr));
  }, data);

  on(cHso, [](State& s, const UnitFrame& f, Bytes&, int& ack) {
    const auto w = Words(f.Data);
    ack = 1;
    if (w.size() < 2 || w[0] != "HSO") return;
    int64_t kind = 0;
    if (!ToInt(w[1], kind)) return;
    static const size_t counts[] = {2, 2, 2, 4, 10};
    if (kind < 0 || kind > 4 || w.size() != counts[kind] + 2) return;
    std::vector<int64_t> v(w.size() - 2, 0);
    for (size_t i = 2; i < w.size(); ++i) {
      if (kind == 4 && i == 10) {  // OfsEqualOn as T or F
        if (w[i] != "T" && w[i] != "F") return;
        v[i - 2] = w[i] == "T";
      } else if (!ToInt(w[i], v[i - 2])) {
        return;
      }
    }
    TMeaStp& m = s.mstp;
    switch (kind) {
      case 0: m.OnPeriod_ms = Narrow<uint16_t>(v[0]); m.OfsPeriod_s = Narrow<uint16_t>(v[1]); break;
      case 1: m.FPeriod_ms = Narrow<uint16_t>(v[0]); m.TPeriod_s = Narrow<uint16_t>(v[1]); break;
      case 2: m.TxPeriod_ms = Narrow<uint16_t>(v[0]); m.TxMask = Narrow<uint8_t>(v[1]); break;
      case 3:
        m.OnRnge = Narrow<int8_t>(v[0]);
        m.OfsRnge = Narrow<int8_t>(v[1]);
        m.OfsEqualOn = v[2] != 0;
        m.AkoOnOff = Narrow<uint8_t>(v[3]);
        break;
      default:
        m.OnPeriod_ms = Narrow<uint16_t>(v[0]);
        m.OfsPeriod_s = Narrow<uint16_t>(v[1]);
        m.FPeriod_ms = Narrow<uint16_t>(v[2]);
        m.TPeriod_s = Narrow<uint16_t>(v[3]);
        m.TxPeriod_ms = Narrow<uint16_t>(v[4]);
        m.TxMask = Narrow<uint8_t>(v[5]);
        m.OnRnge = Narrow<int8_t>(v[6]);
        m.OfsRnge = Narrow<int8_t>(v[7]);
        m.OfsEqualOn = v[8] != 0;
        m.AkoOnOff = Narrow<uint8_t>(v[9]);
        break;
    }
    ack = 0;
  }, noData);
  on(cHro, [](State& s, const UnitFrame& f, Bytes& reply, int&) {
    const auto w = Words(f.Data);
    if (w.size() != 2 || w[0] != "HRO") return;
    reply.resize(TMeaStp::kSize);
    s.mstp.Encode(reply.data());
  }, data);

  on(cReset, [](State& s, const UnitFrame& f, Bytes& reply, int&) {
    std::vector<int64_t> v;
    const auto w = Words(f.Data);
    if (w.empty() || w[0] != "RST" || !Ints(w, 3, v)) return;
    s.lastReset.assign(f.Data.begin(), f.Data.end());
    Put32(reply, 0);  // every requested file was found and copied
    reply.push_back(0);
  }, data);

  on(cFlag98, [](State& s, const UnitFrame& f, Bytes& reply, int&) {
    if (!f.Framed || f.Data.size() != 1) return;
    s.flag98 = f.Data[0] & 1;
    reply = {s.flag98};
  }, data);

  // Tuner.
  on(cAtp, [](State& s, const UnitFrame& f, Bytes& reply, int& ack) {
    const auto w = Words(f.Data);
    if (w.size() == 2 && w[0] == "ATP" && w[1] == "READ") {
      Put16(reply, static_cast<uint16_t>(s.atTarget));
      Put16(reply, static_cast<uint16_t>(s.atToler));
      for (int b : {s.atSkip, s.atWaitRF, s.atSmooth, s.atDelay, s.atHyst})
        reply.push_back(static_cast<uint8_t>(b));
      return;
    }
    ack = 1;
    if (w.size() != 7 || w[0] != "ATP" || (w[4] != "T" && w[4] != "F")) return;
    int64_t t, tol, skip, sm, dl;
    if (!ToInt(w[1], t) || !ToInt(w[2], tol) || !ToInt(w[3], skip) || !ToInt(w[5], sm) ||
        !ToInt(w[6], dl))
      return;
    s.atTarget = static_cast<int>(std::clamp<int64_t>(t, 0, 1000));
    s.atToler = static_cast<int>(std::clamp<int64_t>(tol, 0, 1000));
    s.atSkip = static_cast<int>(std::clamp<int64_t>(skip, 0, 255));
    s.atWaitRF = w[4] == "T";
    s.atSmooth = static_cast<int>(std::clamp<int64_t>(sm, 1, 255));
    s.atDelay = static_cast<int>(std::clamp<int64_t>(dl, 0, 31));
    ack = 0;
  }, data);
  on(cAtc, [](State& s, const UnitFrame& f, Bytes&, int& ack) {
    const auto w = Words(f.Data);
    if (w.size() != 2 || w[0] != "ATC") {
      ack = 1;
      return;
    }
    if (w[1] == "S") {  // a single tune: no answer
      ++s.singleTunes;
      return;
    }
    ack = 0;
    if (w[1] == "T") s.atOnOff = true;
    else if (w[1] == "F") s.atOnOff = false;
    else if (w[1] == "0" || w[1] == "1") s.atMode = w[1] == "1";
    else if (w[1] != "2") ack = 1;
  }, noData);
  on(cMpo, [](State& s, const UnitFrame& f, Bytes&, int&) {
    std::vector<int64_t> v;
    const auto w = Words(f.Data);
    if (w.empty() || w[0] != "MPO" || !Ints(w, 3, v)) return;
    for (int i = 0; i < 3; ++i) s.pos[static_cast<size_t>(i)] = Narrow<int16_t>(v[static_cast<size_t>(i)]);
  }, noData);
  on(cHome, [](State& s, const UnitFrame&, Bytes&, int& ack) {
    s.pos = TMotPos{};
    ack = 0;
  }, noData);
  u.SetHandler(cTunerStatus, [this](UnitSim& unit, const UnitFrame&) {
    Bytes rec;
    {
      std::lock_guard<std::mutex> lk(mu_);
      TMerValues v;
      v.Status = MerStat::Tuner | MerStat::TunerReady;
      v.StubPos = s_->pos;
      v.MotStat1 = s_->motStat1;
      v.MotStat2 = s_->motStat2;
      TMerObjekt mo{};
      const int n = EncodeMerData(v, mo);
      rec.assign(mo.begin(), mo.begin() + n);
    }
    unit.SendFrame(kMeas, rec);
  });
  u.SetHandler(cTunerInfo, [](UnitSim& unit, const UnitFrame&) {
    unit.SendAck(cTunerInfo, 0);
    unit.SendFrame(cTunerInfo, {1, 3, 0});  // tuner present, three motors
  });
  on(cTso, [](State& s, const UnitFrame& f, Bytes&, int& ack) {
    std::vector<int64_t> v;
    const auto w = Words(f.Data);
    ack = 1;
    if (w.empty() || w[0] != "TSO" || !Ints(w, 2, v) || v[0] != 1) return;
    s.atHyst = static_cast<int>(std::clamp<int64_t>(v[1], 0, 255));
    ack = 0;
  }, noData);
  on(cTro, [](State& s, const UnitFrame& f, Bytes& reply, int&) {
    const auto w = Words(f.Data);
    if (w.size() != 2 || w[0] != "TRO" || w[1] != "1") return;
    reply = {static_cast<uint8_t>(s.atHyst)};
  }, data);
  on(cMotRefresh, [](State& s, const UnitFrame& f, Bytes& reply, int&) {
    std::vector<int64_t> v;
    const auto w = Words(f.Data);
    if (w.empty() || w[0] != "XXX" || !Ints(w, 1, v)) return;
    s.motRefresh = Narrow<uint16_t>(v[0]);
    Put16(reply, s.motRefresh);
  }, data);
}
