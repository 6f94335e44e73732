#include "tuner/SceMaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "device/TunerImage.h"

#include "tuner/ScenarioFile.h"

TEST(SceMaker, TrajectoriesOfTheEdgeCases) {
  struct Case {
    const char* name;
    TTrajectory t;
    size_t points;
  } cases[] = {
      {"circle of radius 0", {.Circular = true, .StartMu = 0, .StopMu = 0, .AddMatch = false}, 1},
      {"circle of radius 0 and match", {.Circular = true, .StartMu = 0, .StopMu = 0}, 2},
      {"rect grid", {.StartMu = 0, .StopMu = 100, .StepMu = 50, .AddMatch = false}, 13},
      {"rect grid reversed", {.StartMu = 100, .StopMu = 0, .StepMu = 50, .AddMatch = false}, 13},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeTrajectory(c.t).size(), c.points) << c.name;
  // A circle of 100 mU in steps of 100: Round(2 pi) = 6 points on it.
  const auto ring = MakeTrajectory({.Circular = true, .StartMu = 100, .StopMu = 100, .AddMatch = false});
  ASSERT_EQ(ring.size(), 6u);
  for (const auto& z : ring) EXPECT_NEAR(std::abs(z), 0.1, 1e-12);
}

namespace {

// Answers the list's error boxes: OK, or Abort from the AbortAt'th box on.
struct TListHost : IRhoListHost {
  std::vector<std::string> Messages;
  size_t AbortAt = SIZE_MAX;
  bool GoOn(const std::string& Message) override {
    Messages.push_back(Message);
    return Messages.size() < AbortAt;
  }
};

const std::string kConsult = "Consult Help for correct file structure.";
const std::string kSkipAll = "Record analysis aborted: Press Abort to skip all records.";

std::string CountConflict(int Line, int Header, int Data, const std::string& Text) {
  return "Conflict between column count obtained from header and data count in Line " +
         std::to_string(Line) + ":\r\n   Header count = " + std::to_string(Header) +
         "\r\n   Data count = " + std::to_string(Data) + "\r\n   Line = " + Text +
         "\r\nMay be due to incorrect file structure or incorrect decimal separator.\r\n"
         "  - Decimal separator must be POINT not comma for file analysis.\r\n  - " +
         kConsult + "\r\n\r\n" + kSkipAll;
}
std::string BadColumnCount(int Line, const std::string& Text) {
  return "Incorrect header column count in Line " + std::to_string(Line) + ":\r\n    " + Text +
         "\r\n\r\n" + kConsult + "\r\n\r\n" + kSkipAll;
}
const std::string kNoValidData = "Incorrect header - indicates no valid data.\r\n" + kConsult +
                                 "\r\n\r\nData ignored: Press Abort to skip all records.";

struct TPoint {
  double FreqHz, Re, Im;
};

}  // namespace

// The list grammar: each text with the blocks it gives (points and info) or
// the exact boxes it shows.
TEST(SceMaker, ReflectionListsReadAsBlocksOrNamedErrors) {
  const double r2 = std::sqrt(0.5);
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::vector<TPoint>> blocks;
    std::vector<std::string> infos;
    std::vector<std::string> messages;
    size_t abortAt = SIZE_MAX;
  } cases[] = {
      {"as Create List writes it",
       "#\tMHz\tRfl_Re\tRfl_Im\r\n\t2450.000\t0.1000\t-0.2000\r\n\t2450.000\t0.0000\t0.0000\r\nEnd\r\n",
       {{{2.45e9, 0.1, -0.2}, {2.45e9, 0, 0}}}, {""}, {}},
      {"GHz, magnitude and degrees, any case", "# ghz Rfl_Mag RFL_DEG\n2.45 0.5 90\n",
       {{{2.45e9, 0, 0.5}}}, {""}, {}},
      {"kHz, dB and radians", "#kHz RFL_LOG RFL_RAD\n2450000 -6.020599913 3.14159265358979\n",
       {{{2.45e9, -0.5, 0}}}, {""}, {}},
      {"Hz and SWR", "# Hz RFL_SWR RFL_DEG\n2450000000 3 45\n", {{{2.45e9, 0.5 * r2, 0.5 * r2}}},
       {""}, {}},
      {"no unit is MHz, other words ignored", "# freq RFL_RE in RFL_IM volts\n915 0.25 0.5\n",
       {{{915e6, 0.25, 0.5}}}, {""}, {}},
      {"four columns: the last pair counts", "# MHz RFL_MAG RFL_DEG RFL_RE RFL_IM\n2450 0.9 10 0.1 0.2\n",
       {{{2.45e9, 0.1, 0.2}}}, {""}, {}},
      {"numbers up to the first word that is none", "# MHz RFL_RE RFL_IM\n2450 0.1 0.2 ; x 7\n",
       {{{2.45e9, 0.1, 0.2}}}, {""}, {}},
      {"comments and ! lines",
       "! a note\n{ two\nlines }\n# MHz RFL_RE RFL_IM\n{ one line }\n  ! 1 2 3\n2450 0.1 0.2\n",
       {{{2.45e9, 0.1, 0.2}}}, {""}, {}},
      {"an unclosed comment runs to the end", "# MHz RFL_RE RFL_IM\n2450 0.1 0.2\n{ open\n2450 0.3 0.4\n",
       {{{2.45e9, 0.1, 0.2}}}, {""}, {}},
      {"options and two blocks",
       "* INFO = first run ; a note\n* COLOR = 5\n# MHz RFL_RE RFL_IM\n*WIDTH=3\n2450 0.1 0.2\nEND\n"
       "2450 9 9\n# MHz RFL_RE RFL_IM\n * info =  second \n* MADE = 45000.5\n2450 0 0\nend\n",
       {{{2.45e9, 0.1, 0.2}}, {{2.45e9, 0, 0}}}, {"first run", "second"}, {}},
      {"a new header ends the block before it", "# MHz RFL_RE RFL_IM\n2450 0.1 0.2\n# GHz RFL_RE RFL_IM\n2 0 0\n",
       {{{2.45e9, 0.1, 0.2}}, {{2e9, 0, 0}}}, {"", ""}, {}},
      {"data before any header", "2450 0.1 0.2\n2450 0.3 0.4\n", {}, {}, {}},
      {"binary", std::string("\x7f" "ELF\x02\x01\0\0\xff\n\x89PNG\r\n\x1a\n", 18), {}, {}, {}},
      {"no reflection column", "#\tMHz\n2450\n", {}, {}, {BadColumnCount(0, "# MHz")}},
      {"five reflection columns", "! x\n# MHz RFL_RE RFL_IM RFL_MAG RFL_DEG RFL_RE\n2450 1 2 3 4 5\n", {}, {},
       {BadColumnCount(1, "# MHz RFL_RE RFL_IM RFL_MAG RFL_DEG RFL_RE")}},
      {"angle before magnitude", "# GHz RFL_DEG RFL_MAG\n2.45 10 0.5\n", {}, {}, {kNoValidData}},
      {"magnitude with imaginary part", "# GHz RFL_MAG RFL_IM\n2.45 0.5 0.1\n", {}, {}, {kNoValidData}},
      {"comma decimal separator, the next block still read",
       "# MHz RFL_RE RFL_IM\n2450,0\t0,1\t0,2\n2450 0.1 0.2\nEND\n# MHz RFL_RE RFL_IM\n915 0.3 0.4\n",
       {{{915e6, 0.3, 0.4}}}, {""}, {CountConflict(1, 3, 0, "2450,0 0,1 0,2")}},
      {"too few and too many numbers, one box a block",
       "# MHz RFL_RE RFL_IM\n2450 0.1\n2450 0.1 0.2 0.3\nEND\n# MHz RFL_RE RFL_IM\n2450 0.1 0.2 0.3\n", {}, {},
       {CountConflict(1, 3, 2, "2450 0.1"), CountConflict(5, 3, 4, "2450 0.1 0.2 0.3")}},
      {"Abort ends the reading, blocks before it kept",
       "# MHz RFL_RE RFL_IM\n2450 0.1 0.2\nEND\n# MHz\n# MHz RFL_DEG RFL_MAG\n2450 1 2\n",
       {{{2.45e9, 0.1, 0.2}}}, {""}, {BadColumnCount(3, "# MHz")}, 1},
  };
  for (const Case& c : cases) {
    TListHost host;
    host.AbortAt = c.abortAt;
    const std::vector<TRhoListBlock> got = ReadRhoList(c.text, host);
    EXPECT_EQ(host.Messages, c.messages) << c.name;
    ASSERT_EQ(got.size(), c.blocks.size()) << c.name;
    for (size_t b = 0; b < got.size(); ++b) {
      EXPECT_EQ(got[b].Info, c.infos[b]) << c.name;
      ASSERT_EQ(got[b].Rho.size(), c.blocks[b].size()) << c.name;
      ASSERT_EQ(got[b].FreqHz.size(), c.blocks[b].size()) << c.name;
      for (size_t i = 0; i < got[b].Rho.size(); ++i) {
        EXPECT_NEAR(got[b].FreqHz[i], c.blocks[b][i].FreqHz, 1e-3) << c.name;
        EXPECT_NEAR(got[b].Rho[i].real(), c.blocks[b][i].Re, 1e-9) << c.name;
        EXPECT_NEAR(got[b].Rho[i].imag(), c.blocks[b][i].Im, 1e-9) << c.name;
      }
    }
  }
}

// A million lines read in one pass; a block longer than a scenario page is
// refused with one box, not one per line.
TEST(SceMaker, HugeListsAreReadAndOverlongBlocksRefused) {
  std::string text;
  text.reserve(20u << 20);
  for (int b = 0; b < 1000; ++b) {
    text += "# MHz RFL_RE RFL_IM\n";
    for (int i = 0; i < 998; ++i) text += "2450 0.1 -0.2\n";
    text += "END\n";
  }
  TListHost host;
  const auto blocks = ReadRhoList(text, host);
  EXPECT_TRUE(host.Messages.empty());
  ASSERT_EQ(blocks.size(), 1000u);
  EXPECT_EQ(blocks.back().Rho.size(), 998u);

  std::string page = "# MHz RFL_RE RFL_IM\n";
  for (int i = 0; i < kSceMaxRows; ++i) page += "2450 0 0\n";
  EXPECT_EQ(ReadRhoList(page, host).at(0).Rho.size(), static_cast<size_t>(kSceMaxRows));
  std::string longer = page;
  for (int i = 0; i < 1000000; ++i) longer += "2450 0 0\n";
  EXPECT_TRUE(ReadRhoList(longer, host).empty());
  ASSERT_EQ(host.Messages.size(), 1u);
  EXPECT_EQ(host.Messages[0], "Too many data lines in the block of Line 0: a scenario page holds at most " +
                                  std::to_string(kSceMaxRows) + " rows.\r\n\r\n" + kSkipAll);
  EXPECT_EQ(RhoListLineCount(""), 0);
  EXPECT_EQ(RhoListLineCount("a"), 1);
  EXPECT_EQ(RhoListLineCount("a\r\nb\r\n"), 2);
}

namespace {

TRhoListBlock Block(std::vector<std::complex<double>> Rho, double FreqHz = 2.45e9) {
  TRhoListBlock b;
  b.Rho = std::move(Rho);
  b.FreqHz.assign(b.Rho.size(), FreqHz);
  return b;
}

// Stub n at n mm plus the coefficient's parts, so that order and values show.
const TSceTuner kTune = [](std::complex<double> g, double) {
  return std::array<double, 3>{1 + g.real(), 2 + g.imag(), 3.0};
};

std::string Joined(const std::vector<std::string>& Lines) {
  std::string s;
  for (const auto& l : Lines) s += l + "\r\n";
  return s;
}

}  // namespace

// Maker -> file -> player: head lines, rows of stubs 1, 2, 3 with their
// extra columns, one page per block, matches skipped but the last.
TEST(SceMaker, MadeBlocksReadBackAsPagesInStubOrder) {
  TSceBlockMaking how{.HeadInfo = "TU1 V1.8/7. Transf=NO. ", .Info = "first. ", .DwellMs = 250};
  std::vector<std::string> out = {"old"};
  WriteSceBlock(out, true, true, 1, Block({{0, 0.5}, {0, 0}, {0.5, 0}, {0, 0}}), how, kTune);
  how.Info = "second. ";
  WriteSceBlock(out, false, false, 2, Block({{-0.25, 0}}, 915e6), how, kTune);
  ASSERT_EQ(out.size(), 8u);
  EXPECT_EQ(out[0], "[Scenario Info]");
  EXPECT_EQ(out[1], "SceInfo = TU1 V1.8/7. Transf=NO. first. Add second. ");
  EXPECT_EQ(out[2], "[Page1]");
  EXPECT_EQ(out[3], "1\t=\t1.000\t2.500\t3.000\t250\t0.500\t90.00\t2450.000\t0.0000\t0.5000");
  EXPECT_EQ(out[4], "2\t=\t1.500\t2.000\t3.000\t250\t0.500\t0.00\t2450.000\t0.5000\t0.0000");
  EXPECT_EQ(out[5], "3\t=\t1.000\t2.000\t3.000\t250\t0.000\t0.00\t2450.000\t0.0000\t0.0000");
  EXPECT_EQ(out[6], "[Page2]");
  EXPECT_EQ(out[7], "1\t=\t0.750\t2.000\t3.000\t250\t0.250\t180.00\t915.000\t-0.2500\t0.0000");
  const TSceRead r = ReadSceText(Joined(out));
  ASSERT_FALSE(r.Invalid);
  EXPECT_TRUE(r.Errors.empty());
  EXPECT_EQ(r.File.Info, "TU1 V1.8/7. Transf=NO. first. Add second.");
  ASSERT_EQ(r.File.Pages.size(), 2u);
  ASSERT_EQ(r.File.Pages[0].Rows.size(), 3u);
  EXPECT_DOUBLE_EQ(r.File.Pages[0].Rows[1].S[0], 1.5);
  EXPECT_DOUBLE_EQ(r.File.Pages[0].Rows[1].S[2], 3.0);
  EXPECT_EQ(r.File.Pages[0].Rows[1].T, 250);
  EXPECT_EQ(r.File.Pages[1].Rows[0].Extra, "0.250\t180.00\t915.000\t-0.2500\t0.0000");
  // Dwells beyond what the player holds are limited as they are written.
  how.DwellMs = 2147483647;
  WriteSceBlock(out, true, true, 1, Block({{0.1, 0}}), how, kTune);
  EXPECT_EQ(ReadSceText(Joined(out)).File.Pages.at(0).Rows.at(0).T, kSceMaxDwellMs);
}

// "Add Sce": the rows continue the last page and take the place of a last
// row at the zero position; a page name already used is not used again.
TEST(SceMaker, AddedBlocksContinueTheLastPage) {
  std::vector<std::string> out = {"[Scenario Info]", "SceInfo = X. ", "[Page1]",
                                  "1\t=\t4\t5\t6\t100", "[Page2]", "1\t=\t1\t2\t3\t100",
                                  "2\t=\t0.000\t0\t0\t100", ""};
  const TSceBlockMaking how{.HeadInfo = "", .Info = "more. ", .DwellMs = 10, .SkipMatches = false};
  WriteSceBlock(out, false, true, 1, Block({{0, 0}, {0.1, 0.1}}), how, kTune);
  WriteSceBlock(out, false, false, 2, Block({{0.2, 0}}), how, kTune);
  const TSceRead r = ReadSceText(Joined(out));
  EXPECT_EQ(out[1], "SceInfo = X. Add more. Add more. ");
  ASSERT_EQ(r.File.Pages.size(), 3u);
  EXPECT_EQ(r.File.Pages[2].Name, "Page3");
  ASSERT_EQ(r.File.Pages[1].Rows.size(), 3u);
  EXPECT_EQ(out[6].substr(0, 4), "2\t=\t");
  EXPECT_EQ(out[7].substr(0, 4), "3\t=\t");
  EXPECT_DOUBLE_EQ(r.File.Pages[1].Rows[1].S[0], 1.0);  // the match, not skipped
  // Text that ends in no page: the rows get a page of their own.
  std::vector<std::string> noPage = {"[Scenario Info]", "SceInfo = X. ", "; my notes"};
  WriteSceBlock(noPage, false, true, 1, Block({{0.1, 0}}), how, kTune);
  const TSceRead np = ReadSceText(Joined(noPage));
  ASSERT_EQ(np.File.Pages.size(), 1u);
  EXPECT_EQ(np.File.Pages[0].Name, "Page1");
  EXPECT_EQ(np.File.Pages[0].Rows.size(), 1u);
  // Fewer than three lines: a new scenario.
  std::vector<std::string> shortOut = {"x"};
  WriteSceBlock(shortOut, false, true, 1, Block({{0, 0}}), how, kTune);
  EXPECT_EQ(shortOut.at(2), "[Page1]");
}

TEST(SceMaker, TunerIdentityText) {
  TTunerImage im;
  im.SetTuIntMdl("WR340");
  im.SetModelNo(2);
  im.SetModifNo(11);
  im.SetSerNum(4711);
  EXPECT_EQ(TunerIdentityText(im), "WR340 V2.11/4711");
}
