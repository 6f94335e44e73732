/*
 * Runs the command routines of TUnitLink against a simulated unit and checks both sides: the bytes
 * that reach the unit, and what the routine stores from the reply in the device object, tuner
 * state, tuner image and unit tables. Each test has its own session on the port of the simulated
 * unit. The unit records its frames and its replies can be replaced by handlers or faults, so
 * refusals, wrong lengths and silence are covered too. Much of the stored data is global, so the
 * fixture sets it to known values before each test.
 */
#include "device/Catalogue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/SessionAccess.h"
#include "common/UnitLink.h"
#include "device/MeasRecordEncode.h"
#include "device/UnitLink.h"
#include "device/UnitSession.h"
#include "device/RzWin.h"
#include "device/TunerImage.h"
#include "device/TunerState.h"
#include "device/UnitEvents.h"
#include "device/UnitTables.h"
#include "platform/BuildKind.h"
#include "platform/ScriptedDialogs.h"
#include "shared/Framing.h"
#include "unitsim/UnitModel.h"

// Results compared with the numbers they stand for.
bool operator==(TCmdResult r, int n) { return ResultCode(r) == n; }
// GoogleTest finds this by argument-dependent lookup and prints the number in failure messages. It
// must therefore stay outside the anonymous namespace below.
void PrintTo(TCmdResult r, std::ostream* os) { *os << ResultCode(r); }

namespace {

using Bytes = std::vector<uint8_t>;

// The characters only, without a closing zero byte.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Each test works on a session of its own on the stand-in's port; the COM
// port dialog runner is put back after it.
class SavedState {
 public:
  explicit SavedState(T232& Port) : session_(Port), scope_(session_) {}
  TUnitLink& Link() { return session_.Link(); }
  ~SavedState() {
    // A runner may hold references to locals of a test body, which no longer exist when the
    // fixture is destroyed.
    session_.Link().SetComPortDialogRunner(nullptr);
  }

 private:
  TUnitSession session_;
  // Refers to session_, so it is declared after it: built second and destroyed first.
  TSessionScope scope_;
};

// A frame (or bare command) with this code and data reached the unit.
bool Sent(UnitSim& unit, uint8_t code, bool framed, const Bytes& data, int waitMs = 500) {
  // The unit may record a frame after the call has returned, so the frames are searched again
  // every 5 ms until the time is up. Even with waitMs = 0 they are searched once. For a bare
  // command the data are not compared.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  do {
    for (const UnitFrame& f : unit.Frames())
      if (f.Code == code && f.Framed == framed && (!framed || f.Data == data)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

// For failure messages: a bare command shows as its code, a framed one as its code with the data
// in hex in brackets.
std::string FramesText(UnitSim& unit) {
  std::string s;
  for (const UnitFrame& f : unit.Frames()) {
    s += std::to_string(f.Code);
    if (f.Framed) s += "[" + HexBytes(f.Data) + "]";
    s += " ";
  }
  return s;
}

// Codes of the frames, in order.
std::vector<int> Codes(UnitSim& unit) {
  std::vector<int> c;
  for (const UnitFrame& f : unit.Frames()) c.push_back(f.Code);
  return c;
}

// A handler that answers Code with these bytes.
void Answer(UnitSim& unit, uint8_t code, const Bytes& reply) {
  // Code and reply are copied into the handler, because it runs long after the arguments of this
  // function are gone.
  unit.SetHandler(code, [code, reply](UnitSim& u, const UnitFrame&) { u.SendFrame(code, reply); });
}

// Base for the tests of the command catalogue. Every test starts from the default device object
// with server version 59, no identity error, and a unit that is stopped and hushed.
class CatalogueTest : public UnitLinkTest {
 protected:
  void SetUp() override {
    UnitLinkTest::SetUp();
    TRzWin& rz = RzWinObj();
    rz.LoadDefaults();
    rz.SrvVerNum = 59;
    // With an identity error set, many commands would return Disabled and send nothing.
    rz.IdFail = false;
    UnitTables().Reset();
    // Paused commands return the unit to stopped and hushed, so that it
    // streams no records unless a test asks for them.
    UnitTables().StoredRunStatus[1] = 0;
    UnitTables().StoredSendStatus[1] = 0;
    Model().SetStreamPeriodMs(10);
    // Comes last, so the list of recorded frames starts empty for the test.
    link_.Reset();
  }
  UnitModel& Model() { return Unit().Model(); }
  TUnitLink& Link() { return saved_.Link(); }

  // Built from the link of the base class, which exists before the members of this class.
  SavedState saved_{link_.Port()};
  ScopedDialogs dlg_;
};

}  // namespace

// Every command of the catalogue goes out exactly as given, and the stand-in
// answers it so that the routine succeeds.
TEST_F(CatalogueTest, RequestsGoOutAsGivenAndTheStandInAnswersThem) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::function<TCmdResult()> call;
    uint8_t code;
    bool framed;
    Bytes data;
  };
  // The values differ from field to field, so a swapped pair would show in the HSO texts.
  // OfsEqualOn appears as 1 in HSO 3 but as T in HSO 4.
  TMeaStp m;
  m.OnPeriod_ms = 100;
  m.OfsPeriod_s = 30;
  m.FPeriod_ms = 200;
  m.TPeriod_s = 40;
  m.TxPeriod_ms = 1000;
  m.TxMask = 5;
  m.OnRnge = -1;
  m.OfsRnge = 3;
  m.OfsEqualOn = true;
  m.AkoOnOff = 2;
  uint8_t ping = 3;
  uint8_t run = 9, send = 9, status = 0;
  int32_t value = 0;
  bool flag = true;
  uint16_t w1 = 0, w2 = 0;
  std::array<uint8_t, kCode45ReplyLen> buf45{};
  std::array<uint8_t, kTunerInfoReplyLen> info{};
  TVarPar vp;
  auto nothing = [&] {};
  // Some numbers are changed on the way out. The substitute frequency ends at 2450000 + 40 * 1000
  // = 2490000 kHz. A chunk size of 20000 becomes 16368 = 0x3FF0, sent as F0 3F. ATP turns 5000,
  // -3, 300 and 40 into 1000, 0, 255 and 31, and the second reset number 7 goes out as 3. SendRss
  // picks its command by the letter: 'P' the bare code 80, 'x' the bare code 34, 'a' a framed text
  // with the character code 97.
  const Case cases[] = {
      {"rectified SIG",
       [&] {
         TRzWin& rz = RzWinObj();
         rz.VarPar.Waveform = wfRectified;
         rz.Rectif.RippleFreq = 100;
         rz.Rectif.Periods = 2;
         rz.Rectif.Nvzoriek = 500;
         rz.Rectif.TcntUs = 1000;
         rz.Rectif.Bsamples = true;
         rz.VarPar.MinMaxTrgLvl = 3;
         // 130 = 2 + (1 << 7): the low seven bits give the 2 and the next seven the 1 after the
         // trigger level 3. The last number of the SIG text comes from TrgMethod, since the top
         // bits are 0 here.
         rz.VarPar.TrgMeth_AccLvl = 130;
         rz.TrgMethod = 1;
       },
       [&] { return Link().SendSamplingSetup(false, -1); }, 53, true, Text("SIG 1 100 2 500 1000 1 3 2 1 1\r\n")},
      {"pulsed SIG",
       [&] {
         TRzWin& rz = RzWinObj();
         rz.VarPar.Waveform = wfPulsed;
         rz.Pulsed.Nvzoriek = 101;
         rz.Pulsed.TsamplUs = 1000;
         rz.Pulsed.TmaxMs = 50;
         rz.Pulsed.TcntUs = 32;
         rz.Pulsed.Bsamples = false;
         rz.VarPar.MinMaxTrgLvl = 60;
         // Packs three numbers into 16 bits: 10 in bits 0 to 6, 20 in bits 7 to 13 and 2 in bits
         // 14 and 15. They come out again as "10 20 2" at the end of the SIG text.
         rz.VarPar.TrgMeth_AccLvl = static_cast<uint16_t>(10 | (20 << 7) | (2 << 14));
         rz.TrgMethod = 2;
       },
       [&] { return Link().SendSamplingSetup(false, -1); }, 53, true, Text("SIG 2 1000 50 101 32 0 60 10 20 2\r\n")},
      {"CW SIG", [&] { RzWinObj().VarPar.Waveform = wfNone; },
       [&] { return Link().SendSamplingSetup(false, -1); }, 53, true, Text("SIG 0\r\n")},
      {"waveform only", [&] { RzWinObj().VarPar.Waveform = wfPulsed; }, [&] { return Link().SendVarParams(false); },
       53, true, Text("SIG 2\r\n")},
      {"AVR ends with LF CR", nothing, [&] { return Link().SendAveraging(12, 3, false); }, 57, true,
       Text("AVR 12 3\n\r")},
      {"SRS query ends with LF CR", nothing, [&] { return Link().ReadSrsState(run, send); }, 17, true,
       Text("SRS 2 2\n\r")},
      {"counter", nothing, [&] { return Link().SendCounterSetup(5000, true, false); }, 56, true,
       Text("XXX 5000 1\r\n")},
      {"frequency span", nothing, [&] { return Link().SendFrequencyParam(6, 40, false); }, 6, true,
       Text("FRE 40\r\n")},
      {"substitute frequency limited to the span", [&] { RzWinObj().VarPar.FdeltaMHz = 40; },
       [&] { return Link().SendFrequencyParam(7, 9999999, false); }, 7, true, Text("FRE 2490000\r\n")},
      {"CW sampling rate", nothing, [&] { return Link().SendFrequencyParam(75, 20000, false); }, 75, true,
       Text("FRE 20000\r\n")},
      {"PCR", [&] { RzWinObj().UserPowCorr = 1.25f; }, [&] { return Link().SendPowerCal(2); }, 55, true,
       Text("PCR 1.25 2\r\n")},
      {"PCR of 1", [&] { RzWinObj().UserPowCorr = 1.0f; }, [&] { return Link().SendPowerCal(1); }, 55, true,
       Text("PCR 1 1\r\n")},
      {"PCR with five decimals", [&] { RzWinObj().UserPowCorr = 0.123456f; },
       [&] { return Link().SendPowerCal(1); }, 55, true, Text("PCR 0.12346 1\r\n")},
      {"HSO 0", nothing, [&] { return Link().SendTxTiming(0, m, false); }, 94, true, Text("HSO 0 100 30\r\n")},
      {"HSO 1", nothing, [&] { return Link().SendTxTiming(1, m, false); }, 94, true, Text("HSO 1 200 40\r\n")},
      {"HSO 2", nothing, [&] { return Link().SendTxTiming(2, m, false); }, 94, true, Text("HSO 2 1000 5\r\n")},
      {"HSO 3", nothing, [&] { return Link().SendTxTiming(3, m, false); }, 94, true, Text("HSO 3 -1 3 1 2\r\n")},
      {"HSO 4", nothing, [&] { return Link().SendTxTiming(4, m, false); }, 94, true,
       Text("HSO 4 100 30 200 40 1000 5 -1 3 T 2\r\n")},
      {"HRO", nothing, [&] { return Link().ReadHro(); }, 95, true, Text("HRO 4\r\n")},
      {"ping", nothing, [&] { return Link().SendPing(ping); }, 20, true, Text("PNG 3\r\n")},
      {"chunk size limited to 16368, low byte first", nothing, [&] { return Link().SendChunkSize(20000); }, 40,
       true, Bytes{0xF0, 0x3F}},
      {"chunk size 1018", nothing, [&] { return Link().SendChunkSize(1018); }, 40, true, Bytes{0xFA, 0x03}},
      {"version word", nothing, [&] { return Link().ReadServerVersion(); }, 42, false, {}},
      {"version text", nothing, [&] { return Link().ReadServerVersion(); }, 43, false, {}},
      {"restart server", nothing, [&] { return Link().SendRss('P'); }, 80, false, {}},
      {"RSS", nothing, [&] { return Link().SendRss('a'); }, 80, true, Text("RSS 97\r\n")},
      {"stop server", nothing, [&] { return Link().SendRss('x'); }, 34, false, {}},
      {"reset", nothing, [&] { return Link().SendReset(1, 7, 2147483647, status, value); }, 8, true,
       Text("RST 1 3 2147483647\r\n")},
      {"code 98", nothing, [&] { return Link().QueryFlag98(flag); }, 98, true, Bytes{1}},
      {"code 10", nothing, [&] { return Link().SendCode10or11(true); }, 10, false, {}},
      {"code 11", nothing, [&] { return Link().SendCode10or11(false); }, 11, false, {}},
      {"version words", nothing, [&] { return Link().ReadVersionWords(w1, w2); }, 61, false, {}},
      {"device info", nothing, [&] { return Link().ReadDeviceInfo(); }, 5, false, {}},
      {"device info select", nothing, [&] { return Link().SelectDeviceInfo(); }, 50, false, {}},
      {"fixed parameters", nothing, [&] { return Link().ReadFixedParams(); }, 63, false, {}},
      {"variable parameters", nothing, [&] { return Link().ReadBlock64(vp); }, 64, false, {}},
      {"rectified record", nothing, [&] { return Link().ReadBlock52(); }, 52, false, {}},
      {"pulsed record", nothing, [&] { return Link().ReadBlock59(); }, 59, false, {}},
      {"tuner memory", nothing, [&] { return Link().ReadMemoryBlock3600(); }, 65, false, {}},
      {"code 45", nothing, [&] { return Link().ReadCode45Reply(buf45); }, 45, false, {}},
      {"ATP", nothing, [&] { return Link().SendAutotuneParams(500, 25, 1, true, 3, 4); }, 73, true,
       Text("ATP 500 25 1 T 3 4\r\n")},
      {"ATP limits its values", nothing, [&] { return Link().SendAutotuneParams(5000, -3, 300, false, 0, 40); },
       73, true, Text("ATP 1000 0 255 F 1 31\r\n")},
      {"ATP READ", nothing, [&] { return Link().ReadAutotuneParams(); }, 73, true, Text("ATP READ\r\n")},
      {"ATC mode", nothing, [&] { return Link().SendAutotuneMode(1); }, 72, true, Text("ATC 1\r\n")},
      {"ATC on", nothing, [&] { return Link().SendAutotuneOnOff(true); }, 72, true, Text("ATC T\r\n")},
      {"ATC off", nothing, [&] { return Link().SendAutotuneOnOff(false); }, 72, true, Text("ATC F\r\n")},
      {"single tune", nothing, [&] { return Link().SendSingleTune(); }, 72, true, Text("ATC S\r\n")},
      {"MPO", [&] { TunerState().TargetPos = {10, 20, 30}; }, [&] { return Link().SendMotorPositions(false); }, 71,
       true, Text("MPO 10 20 30\r\n")},
      {"motors home", nothing, [&] { return Link().SendMotorsHome(); }, 69, false, {}},
      {"tuner status", nothing, [&] { return Link().ReadTunerStatus74(); }, 74, false, {}},
      {"tuner info", nothing, [&] { return Link().ReadTunerInfo(info); }, 66, false, {}},
      {"TSO", nothing, [&] { return Link().SendTsoCommand(7); }, 96, true, Text("TSO 1 7\r\n")},
      {"TRO", nothing, [&] { return Link().SendTroCommand(); }, 97, true, Text("TRO 1\r\n")},
      {"motor refresh", nothing, [&] { return Link().SendMotRefreshMs(32768); }, 76, true, Text("XXX 32768\r\n")},
  };
  for (const Case& c : cases) {
    link_.Reset();
    // Runs after the reset and directly before the call. What it sets in the device object stays
    // for the later cases, so a case that depends on a field sets that field itself.
    c.prepare();
    EXPECT_EQ(c.call(), 0) << c.name << ": " << FramesText(Unit());
    EXPECT_TRUE(Sent(Unit(), c.code, c.framed, c.data)) << c.name << ": " << FramesText(Unit());
  }
  EXPECT_FALSE(dlg_.Unexpected());
}

// Rounds to five decimals, drops trailing zeros and never uses an exponent: 2.000004 becomes "2",
// and 1e-7 becomes "0".
TEST_F(CatalogueTest, PowerCalTextHasAtMostFiveDecimals) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {{1, "1"}, {1.5, "1.5"}, {0.05, "0.05"}, {2.000004, "2"}, {0.123456, "0.12346"},
               {10, "10"}, {0, "0"}, {1e-7, "0"}};
  for (const Case& c : cases) EXPECT_EQ(PowerCalText(c.x), c.text) << c.x;
}

// What the stand-in sends is read with the program's own decoders into the
// device object, the tuner state and the tuner image.
TEST_F(CatalogueTest, RepliesAreStoredInTheDeviceObject) {
  TRzWin& rz = RzWinObj();
  // Cleared first, so equality with the model afterwards can only come from the reply. The other
  // blocks of this test are treated the same way.
  rz.FixPar = TFixPar{};
  rz.f_cutoff = 0;
  ASSERT_EQ(Link().ReadFixedParams(), 0);
  EXPECT_EQ(rz.FixPar, Model().FixPar());
  EXPECT_EQ(rz.FixPar.WgA_um, 86360);
  EXPECT_EQ(rz.FixPar.WgB_um, 43180);
  EXPECT_EQ(rz.FixPar.FnominKHz, 2450000);
  // The cutoff follows from the waveguide width just read: c / (2a) = 299792458 / (2 * 0.08636) =
  // 1.7357e9 Hz.
  EXPECT_NEAR(rz.f_cutoff, 1.7357e9, 1e5);

  // This block goes to the variable of the caller; the other parameter reads here store in the
  // device object itself.
  TVarPar vp;
  ASSERT_EQ(Link().ReadBlock64(vp), 0);
  EXPECT_EQ(vp, Model().VarPar());

  rz.Rectif = TRectif{};
  rz.Pulsed = TPulsed{};
  ASSERT_EQ(Link().ReadBlock52(), 0);
  ASSERT_EQ(Link().ReadBlock59(), 0);
  const TRectif r = Model().Rectif();
  EXPECT_EQ(rz.Rectif.RippleFreq, r.RippleFreq);
  EXPECT_EQ(rz.Rectif.Nvzoriek, r.Nvzoriek);
  EXPECT_EQ(rz.Rectif.Fvzork, r.Fvzork);
  EXPECT_EQ(rz.Rectif.RplPeri_us, r.RplPeri_us);
  const TPulsed p = Model().Pulsed();
  EXPECT_EQ(rz.Pulsed.TsamplUs, p.TsamplUs);
  EXPECT_EQ(rz.Pulsed.Fvzork, p.Fvzork);
  EXPECT_EQ(rz.Pulsed.TmaxMs, p.TmaxMs);

  ASSERT_EQ(Link().ReadDeviceInfo(), 0);
  EXPECT_EQ(rz.DevInfo, Model().DevInfo());
  ASSERT_EQ(Link().SelectDeviceInfo(), 0);
  EXPECT_TRUE(Link().DeviceInfoRead());
  EXPECT_EQ(rz.Dq.DeviceName, Model().DevInfo().DeviceName);
  EXPECT_EQ(rz.Dq.Range.ComRng, 3);

  rz.SrvInfo.clear();
  ASSERT_EQ(Link().ReadServerVersion(), 0);
  EXPECT_EQ(rz.SrvVerNum, 59);
  EXPECT_FALSE(rz.IdFail);
  EXPECT_EQ(rz.SrvInfo, "Ulmaro measuring server (stand-in)");

  // The setup commands change what the unit reports afterwards.
  TMeaStp m = rz.MstpCW;
  m.OnPeriod_ms = 250;
  m.TxMask = 3;
  m.OnRnge = 2;
  // HSO 4 carries the whole setup in one command. Clearing MstpCW before the HRO read makes sure
  // that the comparison sees the values kept by the unit.
  ASSERT_EQ(Link().SendTxTiming(4, m, false), 0);
  rz.MstpCW = TMeaStp{};
  ASSERT_EQ(Link().ReadHro(), 0);
  EXPECT_EQ(rz.MstpCW, m);

  ASSERT_EQ(Link().SendAutotuneParams(300, 40, 2, false, 5, 6), 0);
  ASSERT_EQ(Link().SendTsoCommand(9), 0);
  TunerState().AtTarget = 0;
  ASSERT_EQ(Link().ReadAutotuneParams(), 0);
  const TTunerState& ts = TunerState();
  // The hysteresis of 9 was set by TSO and not by ATP, yet the ATP read brings it back with the
  // others. The waiting flag, sent as F, is stored as 0.
  EXPECT_EQ(ts.AtTarget, 300);
  EXPECT_EQ(ts.AtToler, 40);
  EXPECT_EQ(ts.AtSkip, 2);
  EXPECT_EQ(ts.AtWaitRF, 0);
  EXPECT_EQ(ts.AtSmooth, 5);
  EXPECT_EQ(ts.AtDelay, 6);
  EXPECT_EQ(ts.AtHyst, 9);
  ASSERT_EQ(Link().SendTroCommand(), 0);
  EXPECT_EQ(Link().TroState(), 9);

  ASSERT_EQ(Link().SendMotRefreshMs(32768), 0);
  EXPECT_EQ(rz.MotRefreshMs, 32768);

  // Starting at 9, a value that is neither on nor off, shows that both states are written.
  uint8_t runState = 9, sendState = 9;
  ASSERT_EQ(Link().SendSrsCommand(1, 0, 500), 0);
  ASSERT_EQ(Link().ReadSrsState(runState, sendState), 0);
  EXPECT_EQ(runState, 1);
  EXPECT_EQ(sendState, 0);

  // The flag goes out with the request and is overwritten by the answer; the simulated unit
  // returns what it was sent.
  bool flag = true;
  ASSERT_EQ(Link().QueryFlag98(flag), 0);
  EXPECT_TRUE(flag);
  flag = false;
  ASSERT_EQ(Link().QueryFlag98(flag), 0);
  EXPECT_FALSE(flag);

  uint16_t w1 = 0, w2 = 0;
  ASSERT_EQ(Link().ReadVersionWords(w1, w2), 0);
  EXPECT_EQ(w1, 237);
  EXPECT_EQ(w2, 628);

  uint8_t status = 9;
  int32_t value = 9;
  ASSERT_EQ(Link().SendReset(100, 1, 2147483647, status, value), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(value, 0);
  // The model keeps the command text as received, with its line end.
  EXPECT_EQ(Model().LastReset(), "RST 100 1 2147483647\r\n");

  std::array<uint8_t, kTunerInfoReplyLen> info{};
  ASSERT_EQ(Link().ReadTunerInfo(info), 0);
  EXPECT_EQ(info, (std::array<uint8_t, 3>{1, 3, 0}));
  std::array<uint8_t, kCode45ReplyLen> b45{};
  ASSERT_EQ(Link().ReadCode45Reply(b45), 0);
  EXPECT_EQ(b45[0], 1);
  EXPECT_EQ(b45[53], 160);
  EXPECT_FALSE(dlg_.Unexpected());
}

TEST_F(CatalogueTest, TunerMemoryAndMotors) {
  std::array<uint8_t, kTunerImageSize> mem = Model().TunerMemory();
  mem[0] = 6;  // the manufacturer's length byte
  mem[1] = 'S';
  Model().SetTunerMemory(mem);
  TunerImage().Bytes.fill(0);
  // An impossible travel, so the check further down proves that it was calculated again.
  TunerState().TravelMm = -1;
  ASSERT_EQ(Link().ReadMemoryBlock3600(), 0);
  EXPECT_EQ(TunerImage().TuManuf().substr(0, 1), "S");
  EXPECT_EQ(TunerImage().WgA_um(), 86360);
  // The derived data follow the new image.
  EXPECT_DOUBLE_EQ(TunerState().TravelMm, TunerImage().MaxStepsUsed() * TunerImage().MmPerStepUsed());

  // A status other than 0 is a failure and the image keeps its bytes.
  std::array<uint8_t, kTunerImageSize> other = mem;
  other[1] = 'X';
  // The second argument is the status sent along with the image.
  Model().SetTunerMemory(other, 1);
  EXPECT_EQ(Link().ReadMemoryBlock3600(), 1);
  EXPECT_EQ(TunerImage().Bytes, mem);

  TunerState().TargetPos = {100, 200, 300};
  ASSERT_EQ(Link().SendMotorPositions(false), 0);
  ASSERT_TRUE(Sent(Unit(), 71, true, Text("MPO 100 200 300\r\n")));
  // The positions come back in the tuner block of the status record.
  Model().SetMotorStatus(0x21, 0x80);
  // Both position sets are emptied, so it shows which one the status record fills: PrevPos with
  // bit 7 of the second status byte set, StubPos with the bit clear.
  TunerState().StubPos = {};
  TunerState().PrevPos = {};
  ASSERT_EQ(Link().ReadTunerStatus74(), 0);
  EXPECT_EQ(TunerState().PrevPos, (TMotPos{100, 200, 300})) << "bit 7 of status 2: the third set";
  EXPECT_EQ(TunerState().MotFlags[1], 0x21);
  EXPECT_EQ(TunerState().MotFlags[2], 0x80);
  Model().SetMotorStatus(0, 0);
  ASSERT_EQ(Link().ReadTunerStatus74(), 0);
  EXPECT_EQ(TunerState().StubPos, (TMotPos{100, 200, 300}));
  ASSERT_EQ(Link().SendMotorsHome(), 0);
  ASSERT_EQ(Link().ReadTunerStatus74(), 0);
  EXPECT_EQ(TunerState().StubPos, (TMotPos{0, 0, 0}));

  int marks = 0;
  // The connections end when listener is destroyed. It is declared after the variables that the
  // lambda refers to, so it goes before them.
  QObject listener;
  QObject::connect(&UnitEvents(), &TUnitEvents::SingleTuneRequested, &listener, [&] { ++marks; });
  ASSERT_EQ(Link().SendSingleTune(), 0);
  EXPECT_EQ(marks, 1);
  ASSERT_TRUE(Sent(Unit(), 72, true, Text("ATC S\r\n")));
  // The count in the model may follow the call with some delay, so it is polled for up to 50 * 5
  // ms = 250 ms.
  for (int i = 0; i < 50 && Model().SingleTunes() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(Model().SingleTunes(), 1);

  ASSERT_EQ(Link().SendAutotuneMode(1), 0);
  EXPECT_EQ(UnitTables().AtMode[1], 1);
  EXPECT_EQ(Model().AutotuneMode(), 1);
  ASSERT_EQ(Link().SendAutotuneOnOff(true), 0);
  EXPECT_TRUE(Model().SendTunePositions());
}

// The setup commands store what the unit reads back, not what was asked.
TEST_F(CatalogueTest, SetupCommandsKeepTheValuesReadBack) {
  TRzWin& rz = RzWinObj();
  // Each value differs from the one requested below, for example Vrpt 77 against 12. A routine
  // that stored its own argument would be noticed.
  TVarPar unitVar = Model().VarPar();
  unitVar.Vrpt = 77;
  unitVar.Trpt = 5;
  unitVar.TcountCw = 4000;
  unitVar.IsCntOn = 0;
  unitVar.FdeltaMHz = 33;
  unitVar.FsubstKHz = 2440000;
  unitVar.FsamplCw = 15000;
  Bytes block(TVarPar::kSize);
  unitVar.Encode(block.data());
  Answer(Unit(), 64, block);
  // These handlers only acknowledge. The model does not take the settings over, so the values can
  // come from the prepared block 64 alone.
  for (uint8_t c : {uint8_t{57}, uint8_t{56}, uint8_t{6}, uint8_t{7}, uint8_t{75}})
    Unit().SetHandler(c, [c](UnitSim& u, const UnitFrame&) { u.SendAck(c, 0); });

  std::vector<bool> lamp;
  QObject listener;
  QObject::connect(&UnitEvents(), &TUnitEvents::CounterLampChanged, &listener,
                   [&](bool on) { lamp.push_back(on); });
  ASSERT_EQ(Link().SendAveraging(12, 3, false), 0);
  EXPECT_EQ(rz.VarPar.Vrpt, 77);
  EXPECT_EQ(rz.VarPar.Trpt, 5);
  ASSERT_EQ(Link().SendCounterSetup(5000, true, false), 0);
  EXPECT_EQ(rz.VarPar.TcountCw, 4000);
  EXPECT_EQ(rz.VarPar.IsCntOn, 0);
  // The signal carries the state read back, off, although on was requested.
  EXPECT_EQ(lamp, std::vector<bool>{false});
  // A marker: the read-back block holds 2440000 here, so the 1 survives only if the span command
  // takes nothing but its own field.
  rz.VarPar.FsubstKHz = 1;
  ASSERT_EQ(Link().SendFrequencyParam(6, 40, false), 0);
  EXPECT_EQ(rz.VarPar.FdeltaMHz, 33);
  EXPECT_EQ(rz.VarPar.FsubstKHz, 1) << "only the field of the command is taken";
  ASSERT_EQ(Link().SendFrequencyParam(7, 2451000, false), 0);
  EXPECT_EQ(rz.VarPar.FsubstKHz, 2440000);
  ASSERT_EQ(Link().SendFrequencyParam(75, 20000, false), 0);
  EXPECT_EQ(rz.VarPar.FsamplCw, 15000);
  EXPECT_EQ(Link().SendFrequencyParam(8, 1, false), 1) << "not a frequency command";

  // The power correction is the float the unit answers (most significant
  // byte first); a value that is not a number is refused.
  Answer(Unit(), 55, {0x3F, 0xC0, 0x00, 0x00});
  rz.UserPowCorr = 1.25f;
  // 3F C0 00 00 is 1.5 as a big-endian float. The later reply 7F C0 00 00 is a NaN, which gives
  // result 1 and leaves the 1.5 in place.
  ASSERT_EQ(Link().SendPowerCal(1), 0);
  EXPECT_FLOAT_EQ(rz.UserPowCorr, 1.5f);
  Answer(Unit(), 55, {0x7F, 0xC0, 0x00, 0x00});
  EXPECT_EQ(Link().SendPowerCal(1), 1);
  EXPECT_FLOAT_EQ(rz.UserPowCorr, 1.5f);
}

// Short and overlong replies fail and leave the old data in place.
TEST_F(CatalogueTest, WrongLengthRepliesAreRejected) {
  TRzWin& rz = RzWinObj();
  struct Case {
    const char* name;
    uint8_t code;
    size_t replyLen;
    std::function<TCmdResult()> call;
    std::function<bool()> kept;
  };
  // Copies taken before the first bad reply; each kept function compares with them afterwards.
  const TFixPar fix = rz.FixPar;
  const TVarPar var = rz.VarPar;
  const uint16_t ver = rz.SrvVerNum;
  const TMeaStp mstp = rz.MstpCW;
  const std::array<uint8_t, kTunerImageSize> img = TunerImage().Bytes;
  TVarPar out = var;
  uint8_t status = 0;
  int32_t value = 0;
  uint8_t ping = 3;
  // For most cases kept means unchanged. Two failures leave a mark instead: the device name
  // becomes the "Unknown" text, and the reset gives status 255 with the value INT32_MIN. The chunk
  // size has nothing to compare.
  const Case cases[] = {
      {"fixed parameters, 194 bytes", 63, 194, [&] { return Link().ReadFixedParams(); },
       [&] { return rz.FixPar == fix; }},
      {"fixed parameters, nothing", 63, 0, [&] { return Link().ReadFixedParams(); },
       [&] { return rz.FixPar == fix; }},
      {"variable parameters, 23 bytes", 64, 23, [&] { return Link().ReadBlock64(out); },
       [&] { return out == var; }},
      {"measurement setup, 14 bytes", 95, 14, [&] { return Link().ReadHro(); }, [&] { return rz.MstpCW == mstp; }},
      {"tuner memory, 3600 bytes", 65, 3600, [&] { return Link().ReadMemoryBlock3600(); },
       [&] { return TunerImage().Bytes == img; }},
      {"version word, 1 byte", 42, 1, [&] { return Link().ReadServerVersion(); },
       [&] { return rz.SrvVerNum == ver; }},
      {"device info, 350 bytes", 5, 350, [&] { return Link().ReadDeviceInfo(); },
       [&] { return rz.DevInfo.DeviceName == "Unknown - system info transfer fail"; }},
      {"reset, 4 bytes", 8, 4, [&] { return Link().SendReset(1, 0, 1, status, value); },
       [&] { return status == 255 && value == INT32_MIN; }},
      {"chunk size, 3 bytes", 40, 3, [&] { return Link().SendChunkSize(1018); }, [&] { return true; }},
      {"ping, nothing", 20, 0, [&] { return Link().SendPing(ping); }, [&] { return ping == 3; }},
  };
  for (const Case& c : cases) {
    link_.Reset();
    const size_t n = c.replyLen;
    // Length and code are captured by value, since the handler stays with the unit after this pass
    // of the loop.
    Unit().SetHandler(c.code, [n, code = c.code](UnitSim& u, const UnitFrame&) {
      if (n > 0) u.SendFrame(code, Bytes(n, 0x5A));
      else u.SendFrame(code, {});
    });
    // Set to values that differ from the failure marks of the reset, so the marks must be written
    // by the call.
    status = 0;
    value = 0;
    EXPECT_EQ(c.call(), 1) << c.name;
    EXPECT_TRUE(c.kept()) << c.name;
  }
}

TEST_F(CatalogueTest, EchoesDecideChunkSizePingAndVersion) {
  // Chunk size: the echo, read big-endian, must equal the size sent.
  struct Chunk {
    // 1018 is 0x03FA. It is sent low byte first but answered high byte first, so the reply 03 FA
    // matches, while FA 03 reads as 64003 and is refused.
    Bytes reply;
    int result;
  } chunks[] = {{{0x03, 0xFA}, 0}, {{0xFA, 0x03}, 1}, {{0x03, 0xFB}, 1}};
  for (const Chunk& c : chunks) {
    link_.Reset();
    Answer(Unit(), 40, c.reply);
    EXPECT_EQ(Link().SendChunkSize(1018), c.result) << HexBytes(c.reply);
  }
  // Takes the handler out again.
  Unit().SetHandler(40, nullptr);

  // Ping: equal 0, different 2 with the reply handed back, none 1.
  struct Ping {
    // Added by the unit to the number it answers: offset 1 turns the 3 sent into 4. With silence
    // the byte of the caller keeps its 3.
    int offset;
    bool silent;
    int result;
    uint8_t after;
  } pings[] = {{0, false, 0, 3}, {1, false, 2, 4}, {0, true, 1, 3}};
  for (const Ping& c : pings) {
    link_.Reset();
    Model().SetPingOffset(c.offset);
    if (c.silent) {
      UnitFaultSpec f(UnitFaultKind::Silence, 20);
      Unit().AddFault(f);
    }
    uint8_t b = 3;
    EXPECT_EQ(Link().SendPing(b), c.result) << c.offset << c.silent;
    EXPECT_EQ(b, c.after);
  }

  // The version word: low 15 bits the version, the top bit the identity
  // error (the bytes 128 and 40 give version 40 with the error).
  struct Version {
    // Version 0 is accepted like the others. The identity error is reported through IdFail while
    // the call itself still returns 0.
    uint16_t version;
    bool idFail;
  } versions[] = {{40, true}, {57, false}, {58, false}, {60, false}, {0, false}, {59, true}};
  for (const Version& c : versions) {
    link_.Reset();
    Model().SetServerVersion(c.version);
    Model().SetIdFail(c.idFail);
    RzWinObj().IdFail = false;
    EXPECT_EQ(Link().ReadServerVersion(), 0) << c.version;
    EXPECT_EQ(RzWinObj().SrvVerNum, c.version);
    EXPECT_EQ(RzWinObj().IdFail, c.idFail) << c.version;
  }
  link_.Reset();
  Answer(Unit(), 42, {128, 40});
  EXPECT_EQ(Link().ReadServerVersion(), 0);
  EXPECT_EQ(RzWinObj().SrvVerNum, 40);
  EXPECT_TRUE(RzWinObj().IdFail);

  // A server text as long as the receive buffer is taken whole.
  link_.Reset();
  Answer(Unit(), 43, Bytes(kRxBufSize, 'v'));
  EXPECT_EQ(Link().ReadServerVersion(), 0);
  EXPECT_EQ(RzWinObj().SrvInfo.size(), static_cast<size_t>(kRxBufSize));
  // Compared inside EXPECT_TRUE, so a failure prints 20 characters and not the whole buffer.
  EXPECT_TRUE(RzWinObj().SrvInfo == std::string(kRxBufSize, 'v')) << RzWinObj().SrvInfo.substr(0, 20);
  // One byte more does not fit: the read fails and the old text stays.
  link_.Reset();
  RzWinObj().SrvInfo = "old";
  Answer(Unit(), 43, Bytes(kRxBufSize + 1, 'w'));
  EXPECT_EQ(Link().ReadServerVersion(), 1);
  EXPECT_EQ(RzWinObj().SrvInfo, "old");

  // The reset: value big-endian from bytes 1..4, status byte 5.
  link_.Reset();
  Answer(Unit(), 8, {0x80, 0x00, 0x00, 0x01, 7});
  uint8_t status = 0;
  int32_t value = 0;
  EXPECT_EQ(Link().SendReset(1, 0, 2147483647, status, value), 0);
  EXPECT_EQ(status, 7);
  // The bytes 80 00 00 01 are read as a signed number, which is one above the smallest value.
  EXPECT_EQ(value, INT32_MIN + 1);
}

// The sampling setup leaves the unit stopped with its send state restored,
// and takes the unit's waveform and sampling record back.
TEST_F(CatalogueTest, SamplingSetupReadsBackAndLeavesTheUnitStopped) {
  TRzWin& rz = RzWinObj();
  UnitTables().StoredSendStatus[1] = 1;
  rz.VarPar.Waveform = wfRectified;
  rz.Rectif.RippleFreq = 100;
  rz.Rectif.Periods = 2;
  rz.Rectif.Nvzoriek = 500;
  rz.Rectif.TcntUs = 1000;
  rz.Rectif.Bsamples = true;
  rz.Rectif.Fvzork = 0;
  rz.PtsPerSwp = 101;
  ASSERT_EQ(Link().SendSamplingSetup(false, -1), 0) << FramesText(Unit());
  // Stop, hush, the SIG setup, variable parameters, the rectified record, then the send state
  // again. No start follows, so the unit stays stopped.
  EXPECT_EQ(Codes(Unit()), (std::vector<int>{18, 17, 53, 64, 52, 17})) << FramesText(Unit());
  EXPECT_TRUE(Sent(Unit(), 17, true, Text("SRS 2 1\n\r"))) << "the send state comes back";
  EXPECT_FALSE(Model().Running());
  EXPECT_TRUE(Model().Sending());
  EXPECT_EQ(rz.VarPar.Waveform, wfRectified);
  EXPECT_EQ(Model().Rectif().Nvzoriek, 500);
  EXPECT_EQ(rz.Rectif.Fvzork, Model().Rectif().Fvzork);
  // 500 samples span 499 intervals over 2 periods of 100 Hz, which is 20 ms: 499 / 0.02 s = 24950
  // per second.
  EXPECT_EQ(rz.Rectif.Fvzork, 24950);
  EXPECT_EQ(rz.LastSwp().Nwanted(), 500) << "block sampling: one point per sample";

  // Without block sampling the sweep has the points per sweep.
  link_.Reset();
  rz.VarPar.Waveform = wfNone;
  ASSERT_EQ(Link().SendSamplingSetup(false, -1), 0);
  // For CW there is no sampling record to fetch, so code 52 is missing from the list.
  EXPECT_EQ(Codes(Unit()), (std::vector<int>{18, 17, 53, 64, 17}));
  EXPECT_EQ(rz.LastSwp().Nwanted(), 101);
  EXPECT_EQ(Model().VarPar().Waveform, wfNone);

  // A unit that does not acknowledge the setup: failure, still hushed back.
  link_.Reset();
  Unit().AddFault(UnitFaultSpec(UnitFaultKind::WrongStatus, 53, 1, 0, 2));
  EXPECT_EQ(Link().SendSamplingSetup(false, -1), 1);
  // After the refused setup nothing is read back, but the last 17 still restores the send state.
  EXPECT_EQ(Codes(Unit()), (std::vector<int>{18, 17, 53, 17}));

  // The waveform alone, with the unit back in its states afterwards.
  link_.Reset();
  UnitTables().StoredRunStatus[1] = 1;
  rz.VarPar.Waveform = wfPulsed;
  rz.Pulsed.Bsamples = true;
  rz.Pulsed.Nvzoriek = 64;
  ASSERT_EQ(Link().SendVarParams(false), 0);
  // Nothing is read back here; the point count comes from the local record. Code 17 closes the
  // list twice, because the unit was stored as running: besides the send state, the run state is
  // restored too.
  EXPECT_EQ(Codes(Unit()), (std::vector<int>{18, 17, 53, 17, 17}));
  EXPECT_EQ(rz.LastSwp().Nwanted(), 64);
  EXPECT_TRUE(Model().Running());
  EXPECT_EQ(Model().VarPar().Waveform, wfPulsed);
}

TEST_F(CatalogueTest, IdentityErrorGateRefusesWithoutTraffic) {
  TRzWin& rz = RzWinObj();
  // Set after the fixture has cleared it. Every routine in the table has to return Disabled before
  // a byte goes out.
  rz.IdFail = true;
  TMeaStp m;
  bool flag = false;
  struct Case {
    const char* name;
    std::function<TCmdResult()> call;
  } refused[] = {
      {"sampling setup", [&] { return Link().SendSamplingSetup(false, -1); }},
      {"waveform", [&] { return Link().SendVarParams(false); }},
      {"averaging", [&] { return Link().SendAveraging(1, 1, false); }},
      {"counter", [&] { return Link().SendCounterSetup(100, true, false); }},
      {"frequency", [&] { return Link().SendFrequencyParam(7, 2460000, false); }},
      {"power cal", [&] { return Link().SendPowerCal(1); }},
      {"tx timing", [&] { return Link().SendTxTiming(4, m, false); }},
      {"code 98", [&] { return Link().QueryFlag98(flag); }},
      {"positions", [&] { return Link().SendMotorPositions(false); }},
      {"home", [&] { return Link().SendMotorsHome(); }},
      {"hysteresis", [&] { return Link().SendTsoCommand(3); }},
      {"motor refresh", [&] { return Link().SendMotRefreshMs(500); }},
  };
  for (const Case& c : refused) EXPECT_EQ(c.call(), TCmdResult::Disabled) << c.name;
  // Gives stray bytes 40 ms to arrive; without the wait an empty list would prove little.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  EXPECT_TRUE(Unit().Received().empty()) << HexBytes(Unit().Received());
  // The frequency field is set before the gate is asked.
  EXPECT_EQ(rz.VarPar.FsubstKHz, 2460000);

  // The memory reads and the version stay allowed.
  EXPECT_EQ(Link().ReadFixedParams(), 0);
  EXPECT_EQ(Link().ReadServerVersion(), 0);
  EXPECT_EQ(Link().ReadHro(), 0);
}

TEST_F(CatalogueTest, SimulationBuildAnswersWithoutTheLine) {
  // The build kind is global and is put back in the last line of the test. The checks in between
  // are all EXPECT, so a failed one does not return early and leave the Simulation kind to later
  // tests.
  SetBuildKind(BuildKind::Simulation);
  TRzWin& rz = RzWinObj();
  TTunerState& ts = TunerState();
  int marks = 0;
  std::vector<bool> lamp;
  QObject listener;
  QObject::connect(&UnitEvents(), &TUnitEvents::SingleTuneRequested, &listener, [&] { ++marks; });
  QObject::connect(&UnitEvents(), &TUnitEvents::CounterLampChanged, &listener,
                   [&](bool on) { lamp.push_back(on); });
  // The reads return 0 in this build although no data arrive, so the fixed parameters must still
  // equal this copy.
  const TFixPar fix = rz.FixPar;

  EXPECT_EQ(Link().CheckConnection(), 1);
  std::string msg;
  EXPECT_TRUE(Link().CheckConnectionMsg(msg));
  EXPECT_TRUE(msg.empty());
  EXPECT_EQ(Link().SendChunkSize(1018), 0);
  uint8_t ping = 3;
  EXPECT_EQ(Link().SendPing(ping), 0);
  rz.SrvVerNum = 0;
  EXPECT_EQ(Link().ReadServerVersion(), 0);
  // Only the information text is filled in; the version number stays as it was.
  EXPECT_EQ(rz.SrvVerNum, 0);
  EXPECT_EQ(rz.SrvInfo, "Simulated");
  EXPECT_EQ(Link().ReadDeviceInfo(), 0);
  EXPECT_EQ(rz.DevInfo.DeviceName, "\tSimulated");
  EXPECT_EQ(Link().SelectDeviceInfo(), 0);
  EXPECT_EQ(rz.Dq.DeviceName, "\tSimulated");
  EXPECT_EQ(rz.Dq.Range.ComRng, 3);
  bool flag = true;
  EXPECT_EQ(Link().QueryFlag98(flag), 0);
  EXPECT_EQ(Link().SendRss('P'), 0);
  uint8_t run = 7, send = 7;
  EXPECT_EQ(Link().ReadSrsState(run, send), 0);
  // The state variables are not touched either, despite the result 0.
  EXPECT_EQ(run, 7);
  TVarPar vp;
  EXPECT_EQ(Link().ReadFixedParams(), 0);
  EXPECT_EQ(rz.FixPar, fix);
  EXPECT_EQ(Link().ReadBlock64(vp), 0);
  EXPECT_EQ(Link().ReadBlock52(), 0);
  EXPECT_EQ(Link().ReadBlock59(), 0);
  EXPECT_EQ(Link().ReadMemoryBlock3600(), 0);
  EXPECT_EQ(Link().ReadHro(), 0);
  EXPECT_EQ(Link().SendPowerCal(1), 0);

  // The stores of the last column.
  rz.VarPar.Waveform = wfRectified;
  rz.Rectif.Bsamples = true;
  rz.Rectif.Nvzoriek = 300;
  EXPECT_EQ(Link().SendSamplingSetup(true, -1), 0);
  // Even without a unit the sweep gets its point count: 300 with block sampling on, and the points
  // per sweep once it is switched off.
  EXPECT_EQ(rz.LastSwp().Nwanted(), 300);
  rz.Rectif.Bsamples = false;
  EXPECT_EQ(Link().SendVarParams(false), 0);
  EXPECT_EQ(rz.LastSwp().Nwanted(), rz.PtsPerSwp);
  EXPECT_EQ(Link().SendAveraging(11, 4, false), 0);
  EXPECT_EQ(rz.VarPar.Vrpt, 11);
  EXPECT_EQ(rz.VarPar.Trpt, 4);
  EXPECT_EQ(Link().SendCounterSetup(8000, false, false), 0);
  EXPECT_EQ(rz.VarPar.TcountCw, 8000);
  EXPECT_EQ(rz.VarPar.IsCntOn, 0);
  EXPECT_EQ(lamp, std::vector<bool>{false});
  EXPECT_EQ(Link().SendFrequencyParam(75, 12345, false), 0);
  EXPECT_EQ(rz.VarPar.FsamplCw, 12345);
  TMeaStp m;
  m.TxPeriod_ms = 777;
  EXPECT_EQ(Link().SendTxTiming(2, m, false), 0);
  EXPECT_EQ(rz.MstpCW.TxPeriod_ms, 777);
  EXPECT_EQ(Link().SendMotRefreshMs(32768), 0);
  EXPECT_EQ(rz.MotRefreshMs, 32768);

  EXPECT_EQ(Link().SendAutotuneParams(1, 2, 3, true, 4, 5), 0);
  EXPECT_EQ(Link().ReadAutotuneParams(), 0);
  EXPECT_EQ(Link().SendAutotuneMode(1), 0);
  EXPECT_EQ(UnitTables().AtMode[1], 1);
  EXPECT_EQ(Link().SendAutotuneOnOff(true), 0);
  EXPECT_EQ(Link().SendSingleTune(), 0);
  EXPECT_EQ(marks, 1);
  ts.TargetPos = {5, 6, 7};
  EXPECT_EQ(Link().SendMotorPositions(true), 0);
  // Without motors the target becomes the position at once. Going home sets both the position and
  // the target to zero.
  EXPECT_EQ(ts.StubPos, (TMotPos{5, 6, 7}));
  EXPECT_EQ(Link().SendMotorsHome(), 0);
  EXPECT_EQ(ts.StubPos, (TMotPos{0, 0, 0}));
  EXPECT_EQ(ts.TargetPos, (TMotPos{0, 0, 0}));
  EXPECT_EQ(Link().ReadTunerStatus74(), 0);
  EXPECT_EQ(ts.MotFlags[1], 119);
  EXPECT_EQ(ts.MotFlags[2], 0);
  std::array<uint8_t, kTunerInfoReplyLen> info{9, 9, 9};
  EXPECT_EQ(Link().ReadTunerInfo(info), 0);
  // The nines given in are overwritten with zeros, unlike the run state above, which is left
  // alone.
  EXPECT_EQ(info, (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(Link().SendTsoCommand(4), 0);
  EXPECT_EQ(Link().SendTroCommand(), 0);

  // Commands of the device build only do nothing here.
  uint8_t status = 0;
  int32_t value = 0;
  EXPECT_EQ(Link().SendReset(1, 0, 1, status, value), 1);
  // The same failure mark as for a bad reply from a real line.
  EXPECT_EQ(status, 255);
  EXPECT_EQ(Link().SendCode10or11(true), 1);

  // Covers everything since the start of the test: not one byte may have reached the port.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  EXPECT_TRUE(Unit().Received().empty()) << HexBytes(Unit().Received());
  EXPECT_FALSE(dlg_.Unexpected());
  SetBuildKind(BuildKind::Device);
}

TEST_F(CatalogueTest, CheckConnectionShowsTheComPortDialogWhenTheTestFails) {
  std::vector<int> shown;
  // The runner gets the number of the failed test, and what it returns decides the result of the
  // connection check.
  Link().SetComPortDialogRunner([&](int test) {
    shown.push_back(test);
    return mrCancel;
  });
  // The unit answers: 1, and the stop is remembered.
  UnitTables().StoredRunStatus[1] = 1;
  EXPECT_EQ(Link().CheckConnection(), 1);
  EXPECT_EQ(UnitTables().StoredRunStatus[1], 0);
  // Stop first, then the connection test with code 36. The dialog stays away when the unit
  // answers.
  EXPECT_EQ(Codes(Unit()), (std::vector<int>{18, 36}));
  EXPECT_TRUE(shown.empty());

  // No echo: the port is opened again and the dialog shows result 7.
  link_.Reset();
  Unit().AddFault(UnitFaultSpec(UnitFaultKind::Silence, 36, 10));
  // After a cancelled dialog its own result is handed back, and CheckConnectionMsg turns any such
  // failure into false and a text.
  EXPECT_EQ(Link().CheckConnection(), mrCancel);
  EXPECT_EQ(shown, std::vector<int>{7});
  EXPECT_TRUE(T232IsOpen(Port()));
  std::string msg;
  EXPECT_FALSE(Link().CheckConnectionMsg(msg));
  EXPECT_EQ(msg, "RS232 connection not detected.");

  // The dialog ends connected: 1.
  Link().SetComPortDialogRunner([](int) { return mrOk; });
  msg.clear();
  EXPECT_TRUE(Link().CheckConnectionMsg(msg));
  EXPECT_TRUE(msg.empty());

  // Abort in the stop box.
  link_.Reset();
  Unit().AddFault(UnitFaultSpec(UnitFaultKind::Silence, 18, 10));
  dlg_.QueueMessage(mrAbort);
  EXPECT_EQ(Link().CheckConnection(), 3);
  // Abort ends the check with 3 right after the stop, so code 36 is not sent and no dialog result
  // counts.
  EXPECT_EQ(Codes(Unit()), std::vector<int>{18});
}

// The device object's setup goes to the unit through the installed
// catalogue, and the unit's parameters follow it.
TEST_F(CatalogueTest, InstalledCatalogueCarriesTheSetupToTheUnit) {
  // The installed link belongs to the session of this fixture and ends with it, so the earlier one
  // is put back at the end.
  TUnitLink* previous = RzWinObj().Commands();
  RzWinObj().SetCommands(&CurrentSession().Link());
  ASSERT_NE(RzWinObj().Commands(), nullptr);
  TRzWin& rz = RzWinObj();
  rz.VarPar.Waveform = wfNone;
  rz.VarPar.Vrpt = 33;
  rz.VarPar.Trpt = 2;
  rz.VarPar.FdeltaMHz = 50;
  rz.VarPar.FsubstKHz = 2460000;
  rz.VarPar.FsamplCw = 30000;
  rz.VarPar.TcountCw = 16000;
  rz.VarPar.IsCntOn = 0;
  rz.MstpCW.TxPeriod_ms = 2500;
  rz.SendStpToUnit(1, false);
  // Read from the model, so the settings have passed over the line as commands and been taken over
  // by the unit.
  const TVarPar v = Model().VarPar();
  EXPECT_EQ(v.Vrpt, 33);
  EXPECT_EQ(v.Trpt, 2);
  EXPECT_EQ(v.FdeltaMHz, 50);
  EXPECT_EQ(v.FsubstKHz, 2460000);
  EXPECT_EQ(v.FsamplCw, 30000);
  EXPECT_EQ(v.TcountCw, 16000);
  EXPECT_EQ(v.IsCntOn, 0);
  EXPECT_EQ(Model().MeaStp().TxPeriod_ms, 2500);
  EXPECT_FALSE(dlg_.Unexpected());
  RzWinObj().SetCommands(previous);
}

// While sampling and sending the stand-in streams records of its load, which
// the program decodes into the values the test set.
TEST_F(CatalogueTest, StandInStreamsRecordsOfItsLoad) {
  UnitLoad load;
  load.RhoRe = 0.3;
  load.RhoIm = -0.2;
  load.LoadRe = 0.5;
  load.LoadIm = 0.25;
  load.PincW = 1500;
  load.FreqHz = 2.4e9;
  load.TempC = 31.5;
  load.ErrByte = MerErr::LowSignal;
  Model().SetLoad(load);
  // Expected to run out after 100 ms, because the fixture left the unit hushed and stopped.
  EXPECT_FALSE(Link().ReadMeasRecordFlag(100)) << "hushed: no records";

  // Sending is switched on in addition to running; the stream needs both.
  ASSERT_EQ(Link().SendSrsCommand(1, 1, 500), 0);
  int run = rmStart;
  ASSERT_EQ(Link().StartStopUnit(run, 500, false), 0);
  TRzWin& rz = RzWinObj();
  bool decoded = false;
  // Up to 20 tries of 500 ms each. A record is decoded only after one has arrived, and the loop
  // ends at the first that decodes.
  for (int i = 0; i < 20 && !decoded; ++i) decoded = Link().ReadMeasRecordFlag(500) && rz.DekodMerData();
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(rz.Res.je_rz);
  EXPECT_NEAR(rz.Res.Rho_m.re, 0.3, 1e-3);
  EXPECT_NEAR(rz.Res.Rho_m.im, -0.2, 1e-3);
  EXPECT_NEAR(rz.Res.Rho_z.re, 0.5, 1e-3);
  EXPECT_NEAR(rz.Res.Rho_z.im, 0.25, 1e-3);
  EXPECT_NEAR(rz.Res.Pinc, 1500, 1);
  EXPECT_DOUBLE_EQ(rz.Res.FreD, 2.4e9);
  EXPECT_NEAR(rz.Res.Temp, 31.5, 1e-9);
  // Comes from the error byte of the load, so it shows that the flags of the record are decoded
  // along with the values.
  EXPECT_TRUE(rz.Res.LowSignal);

  // Stopped, the stream ends.
  int stop = rmStop;
  ASSERT_EQ(Link().StartStopUnit(stop, 500, false), 0);
  // At one record per 10 ms, the 30 ms let a record still under way finish. The 60 ms after it
  // would bring about six more if the stream went on.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const uint64_t n = Model().StreamedRecords();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(Model().StreamedRecords(), n);
  EXPECT_GT(n, 0u);
}

namespace {

// The version word and the information text are read inside one stop and
// hush: stop, hush, 42, 43, then the stored states back, once.
TEST_F(CatalogueTest, ServerVersionIsReadInsideOnePause) {
  UnitTables().StoredRunStatus[1] = 1;
  UnitTables().StoredSendStatus[1] = 1;
  RzWinObj().SrvInfo.clear();
  ASSERT_EQ(Link().ReadServerVersion(), 0);
  EXPECT_EQ(RzWinObj().SrvVerNum, 59);
  EXPECT_EQ(RzWinObj().SrvInfo, "Ulmaro measuring server (stand-in)");
  // The last command may be recorded after the call returns, so all six are awaited before the
  // order is read.
  ASSERT_TRUE(Unit().WaitFrames(6, 1000));
  std::string order;
  for (const UnitFrame& f : Unit().Frames()) {
    // The SRS texts end with LF CR, and these two bytes are cut off. Code 17 appears in two roles:
    // framed it is the SRS command, bare it starts the unit, which is why the expected order ends
    // with a plain 17.
    if (f.Framed && f.Code == kCodeSrs) order += std::string(f.Data.begin(), f.Data.end() - 2) + ",";
    else if (!f.Framed) order += std::to_string(f.Code) + ",";
  }
  EXPECT_EQ(order, "18,SRS 2 0,42,43,SRS 2 1,17,");
  Model().SetStreamPeriodMs(10);
  UnitTables().StoredRunStatus[1] = 0;
  UnitTables().StoredSendStatus[1] = 0;
  EXPECT_FALSE(dlg_.Unexpected());
}

}  // namespace
