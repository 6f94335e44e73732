/*
 * Checks the reading of S-parameter text files and the bilinear transform built from them.
 * ReadSParamText turns text into a frequency table and a table of four complex values per row, or
 * into an error text with both tables empty. TBilinTransf loads such a file through the scripted
 * file dialog, then carries a reflection coefficient from load to input and back at a given
 * frequency. Dialog answers have to be queued before LoadAndConvert is called, since it asks for
 * them while it runs. Expected values are worked out from the two-port formulas or by
 * ReflectionThroughTwoPort.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "common/TempHome.h"
#include "device/BilinTransf.h"
#include "platform/ScriptedDialogs.h"

namespace {

// The closing slash is needed, because file names are appended directly.
const std::string kData = std::string(RV_TEST_DATA_DIR) + "/sparam/";

std::string DataFile(const std::string& name) { return ReadFile(kData + name); }

// Pointer and length are passed, so a zero byte inside the text does not end it.
TSParamReadResult ReadText(const std::string& text, TArrD& ff, TArrS& SS) {
  return ReadSParamText(text.data(), text.size(), ff, SS);
}

complex Mul(complex a, complex b) { return ComplexMul(a, b); }
complex Polar(double mag, double deg) { return PolarDegToComplex({mag, deg}); }

// The limit of 1e-9 is absolute and applies to the real and the imaginary part separately.
void ExpectNear(complex got, complex want, const std::string& what) {
  EXPECT_NEAR(got.re, want.re, 1e-9) << what;
  EXPECT_NEAR(got.im, want.im, 1e-9) << what;
}

// A transform loaded from one of the data files through the file dialog.
class BilinFile : public ::testing::Test {
 protected:
  // Queues the chosen file and the OK for the box that follows, then loads. The recorded calls are
  // cleared at the end, so a test counts only the boxes of its own steps.
  void Load(const std::string& name) {
    dlg_.QueueOpenFile(kData + name);
    dlg_.QueueMessage(mrOk);
    std::string path = "Spar.txt";
    bt_.LoadAndConvert(path, home_.Home());
    ASSERT_TRUE(bt_.GetActive()) << name << ": " << dlg_.MessageTexts().back();
    dlg_.ClearCalls();
  }
  TempHome home_;
  ScopedDialogs dlg_;
  TBilinTransf bt_;
};

}  // namespace

// ---- the file format -------------------------------------------------------------------

TEST(SParamFile, AcceptedFilesGiveTheirTables) {
  // The magnitude of -10 dB: 10^(-10/20) = 0.3162.
  const double kDb10 = std::pow(10.0, -0.5);
  struct Case {
    const char* file;
    const char* info;
    TArrD ff;
    TArrS ss;
  };
  // Polar takes degrees, so angles given in radians are multiplied by 180/pi: 0.5 rad is 28.65
  // degrees. A VSWR becomes the magnitude (v - 1)/(v + 1), so 1/3 stands for a VSWR of 2, and a
  // VSWR taken as 1 gives 0.
  const std::vector<Case> cases = {
      // S12 missing: it takes S21's value
      {"atten.txt",
       "Attenuator 6/12 dB",
       {1e9, 2e9},
       {{{{0, 0}, {0.5, 0}, {0.5, 0}, {0, 0}}}, {{{0, 0}, {0.25, 0}, {0.25, 0}, {0, 0}}}}},
      {"line.txt",
       "",
       {1e9, 2e9},
       {{{{0, 0}, Polar(1, -30), Polar(1, -30), {0, 0}}},
        {{{0, 0}, Polar(1, -60), Polar(1, -60), {0, 0}}}}},
      // dB with radians, imaginary part first, VSWR (below 1 taken as 1), LF line ends,
      // an empty line and a one-line comment block
      {"mixed.txt",
       "",
       {1e9, 3e9},
       {{{Polar(kDb10, 0.5 * 180 / std::numbers::pi),
          {0.6, -0.3},
          {0.7, -0.2},
          Polar(1.0 / 3, 45)}},
        {{Polar(0.1, 180 / std::numbers::pi), {0.5, -0.5}, {0.5, -0.4}, {0, 0}}}}},
  };
  for (const Case& c : cases) {
    TArrD ff;
    TArrS ss;
    const TSParamReadResult r = ReadText(DataFile(c.file), ff, ss);
    ASSERT_TRUE(r.Loaded) << c.file << ": " << r.ErrorText;
    EXPECT_EQ(r.Info, c.info) << c.file;
    // Frequencies are compared exactly, the S values only within the limit of ExpectNear.
    ASSERT_EQ(ff, c.ff) << c.file;
    ASSERT_EQ(ss.size(), c.ss.size()) << c.file;
    for (size_t i = 0; i < ss.size(); ++i)
      for (int k = 0; k < 4; ++k)
        ExpectNear(ss[i][k], c.ss[i][k],
                   std::string(c.file) + " row " + std::to_string(i) + " S" + std::to_string(k));
  }
}

TEST(SParamFile, RefusedFilesSayWhy) {
  // Seven columns: the frequency and three pairs. This is the "Header count = 7" which the boxes
  // set against the count of numbers in a data line.
  const std::string header = "# GHZ S11.RE S11.IM S21.RE S21.IM S22.RE S22.IM";
  const std::string headerBox =
      "\r\n\r\nConsult Help for correct file structure.\r\n\r\nProcedure aborted.";
  const std::string noData =
      "No valid data found or END statement missing.\r\nConsult Help for correct file structure.";
  struct Case {
    const char* file;
    std::string text;  // the whole box text, or a part of it when whole is false
    bool whole;
  };
  // A file may stand here twice to check two separate parts of its box, as descending.txt does.
  const std::vector<Case> cases = {
      {"empty.txt",
       "Less than 2 lines in source file: Nlines=0\r\nConsult Help for correct file "
       "structure.\r\n\r\nInput file analysis aborted.",
       true},
      {"one_line.txt", "Less than 2 lines in source file: Nlines=1\r\n", false},
      {"no_end.txt", noData, true},
      {"end_first.txt", noData, true},
      {"brace_open.txt", noData, true},
      {"fifteen.txt",
       "Conflict between column count obtained from header and data count in Line 1:\r\n"
       "   Header count = 7\r\n   Data count = 15\r\n"
       "   Line = 1 0 0 1 0 0 0 1 2 3 4 5 6 7 8\r\n"
       "May be due to incorrect file structure or incorrect decimal separator.\r\n"
       "  - Decimal separator must be POINT not comma for file analysis.\r\n"
       "  - Consult Help for correct file structure.\r\n\r\nRecord analysis aborted.",
       true},
      {"nan.txt", "   Header count = 7\r\n   Data count = 3\r\n", false},
      {"inf.txt", "   Header count = 7\r\n   Data count = 4\r\n", false},
      {"comma.txt", "   Header count = 7\r\n   Data count = 0\r\n", false},
      {"overflow.txt", "Number out of range in Line 1:\r\n   Line = 1e300 0 0 1 0 0 0\r\n", false},
      {"descending.txt", "Frequency lower than in the row before in Line 2:", false},
      {"descending.txt", "Frequencies must ascend", false},
      {"no_s22.txt",
       "Incorrect or insufficient header in Line 0:\r\n    # GHZ S11.RE S11.IM S21.RE S21.IM" +
           headerBox,
       true},
      {"no_s11.txt", "Incorrect or insufficient header in Line 0:", false},
      {"no_s12_s21.txt", "Incorrect or insufficient header in Line 0:", false},
      {"half_pair.txt", "Incorrect or insufficient header in Line 0:", false},
      {"mixed_pair.txt", "Incorrect or insufficient header in Line 0:", false},
      {"bad_unit.txt", "Incorrect or insufficient header in Line 0:", false},
      {"unknown_param.txt",
       "Incorrect or insufficient header in Line 0:\r\n    # GHZ S11.RE S11.IM S13.RE S13.IM "
       "S22.RE S22.IM\r\n    Unknown column: S13.RE" +
           headerBox,
       true},
      {"unknown_kind.txt", "    Unknown column: S21.XX\r\n", false},
      {"too_many.txt", "    More than 13 columns\r\n", false},
      {"data_first.txt", "Data before the header in Line 0:\r\n   Line = 1 0 0 1 0 0 0\r\n", false},
  };
  for (const Case& c : cases) {
    // Both tables start with content, so the check below shows that a refused file empties them
    // and does not merely leave them alone.
    TArrD ff{5};
    TArrS ss(3);
    const TSParamReadResult r = ReadText(DataFile(c.file), ff, ss);
    EXPECT_FALSE(r.Loaded) << c.file;
    EXPECT_TRUE(ff.empty() && ss.empty()) << c.file;
    if (c.whole)
      EXPECT_EQ(r.ErrorText, c.text) << c.file;
    else
      EXPECT_NE(r.ErrorText.find(c.text), std::string::npos) << c.file << ":\n" << r.ErrorText;
  }
}

// The header constant has no line end, so each case adds the kind it is about. A refused text must
// leave both tables empty, which the empty ff of its case stands for.
TEST(SParamFile, LineEndsBlocksHeadersAndEnd) {
  const std::string h = "# HZ S11.RE S11.IM S21.RE S21.IM S22.RE S22.IM";
  struct Case {
    std::string text;
    bool loaded;
    TArrD ff;
  };
  // The case with a zero byte gives its length of 20 explicitly; without it the string would stop
  // at that byte and lose three numbers and the END line. In the case of two headers with one END,
  // the complete first table does not save the load.
  const std::vector<Case> cases = {
      // CR alone ends lines as well
      {h + "\r1 0 0 1 0 0 0\r2 0 0 1 0 0 0\rEND", true, {1, 2}},
      // a block ends on the first later line holding "}"; its lines are not read
      {h + "\n{ a block\n5 0 0 1 0 0 0\nstill } here\n1 0 0 1 0 0 0\nEND\n", true, {1}},
      // a second header starts a new table; it needs its own END
      {h + "\n1 0 0 1 0 0 0\nEND\n" + h + "\n7 0 0 1 0 0 0\nEND\n", true, {7}},
      {h + "\n1 0 0 1 0 0 0\nEND\n" + h + "\n7 0 0 1 0 0 0\n", false, {}},
      // rows after END still belong to the table; "end" in any case, "ENDE" too
      {h + "\n1 0 0 1 0 0 0\nend\n2 0 0 1 0 0 0\n", true, {1, 2}},
      {h + "\n1 0 0 1 0 0 0\nENDE\n", true, {1}},
      // equal neighbouring frequencies are in order
      {h + "\n1 0 0 1 0 0 0\n1 0 0 1 0 0 0\nEND\n", true, {1, 1}},
      // a word that is no number ends the row; the rest may be a note
      {h + "\n1 0 0 1 0 0 0 ; note 5\nEND\n", true, {1}},
      // control characters separate numbers as blanks do
      {h + std::string("\n1 0 0 1\0 0 0 0\nEND\n", 20), true, {1}},
      // a non-ASCII info text is kept as it stands
      {"*INFO = Kopplung \xE9\xFC\n" + h + "\n1 0 0 1 0 0 0\nEND\n", true, {1}},
  };
  for (const Case& c : cases) {
    TArrD ff;
    TArrS ss;
    const TSParamReadResult r = ReadText(c.text, ff, ss);
    EXPECT_EQ(r.Loaded, c.loaded) << c.text << "\n" << r.ErrorText;
    EXPECT_EQ(ff, c.ff) << c.text;
    EXPECT_EQ(ss.size(), c.ff.size()) << c.text;
  }
  TArrD ff;
  TArrS ss;
  // The info is the rest of the line without its line end, and the byte above 127 comes through
  // unchanged.
  EXPECT_EQ(ReadText("*INFO = Kopplung \xE9\n" + h + "\n1 0 0 1 0 0 0\nEND\n", ff, ss).Info,
            "Kopplung \xE9");
}

// Large or meaningless input has to end in a refusal with a short text. The cases cover random
// bytes, a row of five million numbers, one word of ten million characters and a header with a
// non-ASCII column name.
TEST(SParamFile, HostileBytesAreRefusedWithoutHarm) {
  const std::string h = "# GHZ S11.RE S11.IM S21.RE S21.IM S22.RE S22.IM\n";
  // The fixed seed makes the random bytes the same on every run.
  std::mt19937 rng(7);
  std::string binary(4096, '\0');
  for (char& c : binary) c = static_cast<char>(rng() & 0xFF);
  std::string longRow = h;
  // Two bytes per pass, so the row is 10 MB long and its data count is exactly 5000000.
  for (int i = 0; i < 5'000'000; ++i) longRow += "1 ";
  longRow += "\nEND\n";
  const std::string longWord = h + std::string(10'000'000, 'x') + "\nEND\n";
  struct Case {
    const char* name;
    std::string text;
    std::string part;
  };
  const std::vector<Case> cases = {
      {"binary", binary, ""},
      {"10 MB row", longRow, "Data count = 5000000\r\n   Line = 1 1 1"},
      {"10 MB word", longWord, "Data count = 0\r\n   Line = xxx"},
      {"non-ASCII header", "# GHZ S11.R\xC9 S11.IM S21.RE S21.IM S22.RE S22.IM\nEND\n",
       "Unknown column: S11.R\xC9"},
  };
  for (const Case& c : cases) {
    TArrD ff;
    TArrS ss;
    const TSParamReadResult r = ReadText(c.text, ff, ss);
    EXPECT_FALSE(r.Loaded) << c.name;
    EXPECT_FALSE(r.ErrorText.empty()) << c.name;
    // An empty part is found in any text, so for the binary case only the refusal and a non-empty
    // message count.
    EXPECT_NE(r.ErrorText.find(c.part), std::string::npos)
        << c.name << ": " << r.ErrorText.substr(0, 300);
    // a quoted line is cut, so a box never carries megabytes
    EXPECT_LT(r.ErrorText.size(), 1000u) << c.name;
  }
}

// ---- loading through the file dialog ------------------------------------------------

TEST_F(BilinFile, DialogAndBoxesOfALoad) {
  // the dialog opens on the file name in the user folder when the path has no folder
  dlg_.QueueOpenFile(kData + "atten.txt");
  dlg_.QueueMessage(mrOk);
  // Passed by reference: the load replaces it with the full name of the file chosen.
  std::string path = "Spar.txt";
  bt_.LoadAndConvert(path, home_.Home());
  const auto opens = dlg_.CallsOf(ScriptedDialogs::CallKind::OpenFile);
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].text, "Load Text File of S-Parameters");
  EXPECT_EQ(opens[0].filter, "Text file (*.txt)|*.txt|Any file (*.*)|*.*");
  EXPECT_EQ(opens[0].defaultExt, "txt");
  EXPECT_EQ(opens[0].inputText, home_.Home() + "Spar.txt");
  EXPECT_EQ(path, kData + "atten.txt");
  EXPECT_EQ(dlg_.MessageTexts(), std::vector<std::string>{"Loaded File:\n\rAttenuator 6/12 dB"});
  EXPECT_TRUE(bt_.GetEnabled() && bt_.GetActive() && bt_.GetSLoaded());
  // Active can be switched off and on by hand while the loaded table stays enabled.
  bt_.SetActive(false);
  EXPECT_TRUE(bt_.GetEnabled() && !bt_.GetActive());
  bt_.SetActive(true);
  EXPECT_TRUE(bt_.GetActive());

  // the next time it opens in the folder of the file taken before
  dlg_.ClearCalls();
  // An empty file name is the scripted form of Cancel.
  dlg_.QueueOpenFile("");
  bt_.LoadAndConvert(path, home_.Home());
  ASSERT_EQ(dlg_.CallsOf(ScriptedDialogs::CallKind::OpenFile).size(), 1u);
  EXPECT_EQ(dlg_.CallsOf(ScriptedDialogs::CallKind::OpenFile)[0].inputText, kData + "atten.txt");
  // Cancel switches the transform off and says nothing
  EXPECT_TRUE(dlg_.MessageTexts().empty());
  // Cancel also drops the table loaded before; the earlier file does not stay in use.
  EXPECT_FALSE(bt_.GetEnabled() || bt_.GetActive() || bt_.GetSLoaded());
  EXPECT_FALSE(dlg_.Unexpected());
}

TEST_F(BilinFile, AFailedLoadLeavesTheTransformOff) {
  // Lies in the temporary home and is never created. The home folder itself is used as a further
  // case, a path that exists but cannot be read as a file.
  const std::string missing = home_.Root() + "missing.txt";
  struct Case {
    std::string path;
    std::string box;
  };
  const std::vector<Case> cases = {
      {kData + "no_end.txt", "No valid data found or END statement missing."},
      {kData + "descending.txt", "Frequencies must ascend"},
      {missing, "Cannot read the file " + missing},
      {home_.Root(), "Cannot read the file " + home_.Root()},
  };
  for (const Case& c : cases) {
    // A good file is loaded first, so that the failing load has something to switch off.
    Load("atten.txt");
    dlg_.QueueOpenFile(c.path);
    dlg_.QueueMessage(mrOk);
    std::string path = "Spar.txt";
    bt_.LoadAndConvert(path, home_.Home());
    const auto boxes = dlg_.CallsOf(ScriptedDialogs::CallKind::Message);
    ASSERT_EQ(boxes.size(), 1u) << c.path;
    EXPECT_EQ(boxes[0].msgKind, MsgKind::Error) << c.path;
    EXPECT_NE(boxes[0].text.find(c.box), std::string::npos) << c.path << ": " << boxes[0].text;
    EXPECT_FALSE(bt_.GetEnabled() || bt_.GetActive()) << c.path;
    // Without a loaded table the request to become active has no effect.
    bt_.SetActive(true);
    EXPECT_FALSE(bt_.GetActive()) << c.path;
  }
  EXPECT_FALSE(dlg_.Unexpected());
}

// ---- the transform ----------------------------------------------------------------------

TEST_F(BilinFile, KnownTwoPortsBothWays) {
  const complex g{0.4, -0.3};
  const complex j60 = Polar(1, -60);
  // The mean of the factors at 1 and 2 GHz, taken on real and imaginary parts: (0.5 - 0.5)/2 = 0
  // and (-0.866 - 0.866)/2 = -0.866. The magnitude therefore drops below 1 between the rows,
  // although the line itself is lossless.
  const complex mid = {(j60.re + Polar(1, -120).re) / 2, (j60.im + Polar(1, -120).im) / 2};
  struct Case {
    const char* file;
    double f;
    complex factor;  // G_in = factor * G for these matched two-ports
  };
  // With S11 = S22 = 0 the input reflection is S21 * S12 * G, so the factor is the square of S21.
  // Between rows the factor is interpolated, not S21: at 1.5 GHz (0.25 + 0.0625)/2 = 0.15625, and
  // at 1.25 GHz a quarter of the way, 0.203125.
  const std::vector<Case> cases = {
      {"thru.txt", 1, {1, 0}},
      {"thru.txt", 1e9, {1, 0}},
      // attenuator: |S21|^2 = 0.25 at 1 GHz and 0.0625 at 2 GHz
      {"atten.txt", 1e9, {0.25, 0}},
      {"atten.txt", 2e9, {0.0625, 0}},
      {"atten.txt", 1.5e9, {0.15625, 0}},
      {"atten.txt", 1.25e9, {0.25 - 0.25 * 0.1875, 0}},
      {"atten.txt", 1e3, {0.25, 0}},    // below the table: the first entry
      {"atten.txt", 9e9, {0.0625, 0}},  // above: the last
      // lossless line: twice its electrical length, interpolated linearly in between
      {"line.txt", 1e9, j60},
      {"line.txt", 2e9, Polar(1, -120)},
      {"line.txt", 1.5e9, mid},
  };
  for (const Case& c : cases) {
    Load(c.file);
    const std::string what = std::string(c.file) + " at " + std::to_string(c.f);
    const complex in = Mul(c.factor, g);
    ExpectNear(bt_.TransformLoadToInput(g, c.f), in, what + " load to input");
    ExpectNear(bt_.TransformInputToLoad(in, c.f), g, what + " input to load");
  }
}

TEST_F(BilinFile, GeneralTwoPortMatchesItsSParameters) {
  Load("mixed.txt");
  TArrD ff;
  TArrS ss;
  // The same file is read a second time directly, which gives the rows to compute the expected
  // values from.
  ASSERT_TRUE(ReadText(DataFile("mixed.txt"), ff, ss).Loaded);
  for (const complex g : {complex{0, 0}, complex{0.5, 0.5}, complex{-0.9, 0.1}}) {
    for (size_t i = 0; i < ff.size(); ++i) {
      // The reference goes through the S-parameters and not through the coefficients of the
      // transform, so the two ways check each other.
      const complex want = ReflectionThroughTwoPort(g, cfRect, ss[i], cfRect);
      ExpectNear(bt_.TransformLoadToInput(g, ff[i]), want, "table row " + std::to_string(i));
      ExpectNear(bt_.TransformInputToLoad(want, ff[i]), g, "back, row " + std::to_string(i));
    }
    // between the rows the way back undoes the way there
    for (double f : {1.1e9, 2e9, 2.9e9})
      ExpectNear(bt_.TransformInputToLoad(bt_.TransformLoadToInput(g, f), f), g,
                 "round trip at " + std::to_string(f));
  }
  // a NaN frequency takes the first row rather than reading outside the table
  ExpectNear(bt_.TransformLoadToInput({0.5, 0.5}, std::nan("")),
             ReflectionThroughTwoPort({0.5, 0.5}, cfRect, ss[0], cfRect), "NaN frequency");
}

TEST_F(BilinFile, CoefficientTableText) {
  Load("atten.txt");
  // For a matched attenuator b and c are zero and a is S21 squared: 0.5 gives 0.2500 and 0.25
  // gives 0.0625. Frequencies are printed in MHz.
  EXPECT_EQ(bt_.BiStructToStr(cfRect, cfRect),
            "f_MHz\ta.re\ta.im\tb.re\tb.im\tc.re\tc.im\r\n"
            "1000.00\t0.2500\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\r\n"
            "2000.00\t0.0625\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\r\n");
  Load("line.txt");
  const std::string deg = bt_.BiStructToStr(cfRect, cfPolarDeg);
  // Cuts out the first line with its CRLF. The second argument chooses the notation, and with it
  // the column names.
  EXPECT_EQ(deg.substr(0, deg.find("\r\n") + 2),
            "f_MHz\ta.mg\ta.deg\tb.mg\tb.deg\tc.mg\tc.deg\r\n");
  EXPECT_NE(deg.find("\r\n1000.00\t1.0000\t-60.00\t0.0000\t0.00\t"), std::string::npos) << deg;
  const std::string rad = bt_.BiStructToStr(cfRect, cfPolarRad);
  EXPECT_NE(rad.find("f_MHz\ta.mg\ta.rad\t"), std::string::npos);
  // -120 degrees is -2.094 rad. Angles have three decimals in radians but two in degrees.
  EXPECT_NE(rad.find("\r\n2000.00\t1.0000\t-2.094\t"), std::string::npos) << rad;
}

// With no table the transform hands the value through unchanged in both directions, cannot be made
// active, and prints the heading line alone.
TEST(BilinTransf, WithoutAFileItPassesAndStaysOff) {
  TBilinTransf bt;
  bt.SetActive(true);
  EXPECT_FALSE(bt.GetActive());
  const complex g{0.3, 0.2};
  ExpectNear(bt.TransformLoadToInput(g, 1e9), g, "load to input");
  ExpectNear(bt.TransformInputToLoad(g, 1e9), g, "input to load");
  EXPECT_EQ(bt.BiStructToStr(cfRect, cfRect), "f_MHz\ta.re\ta.im\tb.re\tb.im\tc.re\tc.im\r\n");
}
