/*
 * Drives the DDE client form through its own buttons and reads back its labels and status panels.
 * Some tests hand text straight to RzDdeClientItemChange, others publish it over a live link from
 * a DdeServer in the same process. The form splits the text at its chosen delimiter, and 10 or 15
 * parts fill the value labels and raise the event count. Updates over the link arrive
 * asynchronously, so those tests wait for the count before they read a label. Settings go to an
 * INI file under a temporary home.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <memory>

#include "common/DdePeer.h"
#include "common/TempHome.h"
#include "ddeclient/RzDdeFrm.h"
#include "ddeclient/RzDdeText.h"
#include "platform/DdeServer.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"

namespace {

using Parts = std::vector<std::string>;

// The order is that of the fields in the item text, so entry i shows field i. Both text forms fill
// the first ten; only the 15-field form fills the last five.
const char* kValueLabels[15] = {"lbStatB", "lbErrB", "lbFreq", "lbMag",  "lbArg",
                                "lbMagD",  "lbArgD", "lbPinc", "lbPrefl", "lbTemp",
                                "lbM1",    "lbM2",   "lbM3",   "lbMst1", "lbMst2"};

// Every number is followed by the delimiter, the last one too: Fields(3, ";", 5) gives "5;6;7;".
// With n = 0 the text is empty.
std::string Fields(int n, const std::string& delim, int base = 0) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::to_string(base + i) + delim;
  return s;
}

std::vector<std::string> Labels(const TRzDdeForm& f) {
  std::vector<std::string> v;
  for (const char* n : kValueLabels) v.push_back(f.ValueLabel(n)->text().toStdString());
  return v;
}

// In panel order: whether the link is set, whether it is open, and the event count as text.
std::vector<std::string> Status(const TRzDdeForm& f) {
  return {f.PanelText(0).toStdString(), f.PanelText(1).toStdString(), f.PanelText(2).toStdString()};
}

class RzDdeClient : public TempHomeTest {
 protected:
  void StartServer() {
    server_ = std::make_unique<DdeServer>();
    ASSERT_TRUE(server_->Start("RvSim", "RuvexDdeTopic", {"RuvexDdeItem"})) << server_->LastError();
  }
  // Publishes text and waits for the form to count it (an open link has
  // had its advise acknowledged).
  bool Publish(TRzDdeForm& f, const std::string& text, int expectEvents) {
    server_->SetItemText("RuvexDdeItem", text);
    // The wait ends at expectEvents or more, so an additional update does not fail it. A test that
    // needs an exact step saves Events() first and compares with that.
    return WaitUntil([&] { return f.Events() >= expectEvents; });
  }
  ScopedDialogs dlg_;
  // Null until StartServer. Resetting it ends the server, which the client notices as the far side
  // going away.
  std::unique_ptr<DdeServer> server_;
};

}  // namespace

// CRLF is the lenient delimiter here: a lone CR or a lone LF splits as well. Another delimiter
// splits only at itself, so CRLF text split at a blank stays one part with just its ends trimmed.
TEST(RzDdeText, SplitsAtTheDelimiterAndDropsEmptyParts) {
  struct Case {
    const char* what;
    std::string text;
    std::string delim;
    Parts parts;
  } cases[] = {
      {"CRLF, last field ended too", "0\r\n0\r\n2450.000\r\n", "\r\n", {"0", "0", "2450.000"}},
      {"semicolon with trailing delimiter", "0;0;2450.000;0.123;", ";", {"0", "0", "2450.000", "0.123"}},
      {"tab", "1\t2\t3\t", "\t", {"1", "2", "3"}},
      {"space", "1 2 3 ", " ", {"1", "2", "3"}},
      {"LF-only lines count as lines", "1\n2\n3\n", "\r\n", {"1", "2", "3"}},
      {"CR-only lines too", "1\r2\r3", "\r\n", {"1", "2", "3"}},
      {"doubled delimiters give no empty field", "1;;2;", ";", {"1", "2"}},
      {"blanks trimmed at both ends", "  \t1;2;3;\r\n ", ";", {"1", "2", "3"}},
      {"other delimiter than the server's", "1\t2\t3\t", "\r\n", {"1\t2\t3"}},
      {"CRLF server, space client", "1\r\n2\r\n", " ", {"1\r\n2"}},
      {"empty text", "", ";", {}},
      {"only delimiters", ";;;", ";", {}},
      {"negative and exponent values stay as sent", "-45.6;1.5E+003;", ";", {"-45.6", "1.5E+003"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitDdeText(c.text, c.delim), c.parts) << c.what;
  // Each line comes back ended by CRLF, including a last line that had no end. Text that already
  // has CRLF ends is unchanged, and its empty lines stay.
  EXPECT_EQ(LinesJoinedCrLf("a\nb"), "a\r\nb\r\n");
  EXPECT_EQ(LinesJoinedCrLf("a\r\n\r\nb\r\n"), "a\r\n\r\nb\r\n");
}

TEST_F(RzDdeClient, TenOrFifteenFieldsAreShownOtherCountsIgnored) {
  TRzDdeForm f;
  EXPECT_EQ(f.windowTitle().toStdString(), "Ruvex DDE Client V1.0.0.0");
  EXPECT_EQ(f.cbServer->currentText().toStdString(), "RvSim");
  EXPECT_EQ(Status(f), (Parts{"Not set", "Closed", "0"}));
  EXPECT_EQ(f.Delimiter(), "\r\n");

  // No server is needed here, because the text goes directly to the handler. The fields are 100 to
  // 114, so each label shows its own position.
  f.RzDdeClientItemChange(Fields(15, "\r\n", 100));
  std::vector<std::string> want;
  for (int i = 0; i < 15; ++i) want.push_back(std::to_string(100 + i));
  EXPECT_EQ(Labels(f), want);
  EXPECT_EQ(f.Events(), 1);

  // Ten fields: the motor labels keep their texts.
  f.rgDelim->button(3)->click();
  EXPECT_EQ(f.Delimiter(), ";");
  f.RzDdeClientItemChange("0;0;2450.000;0.123;-45.6;0.118;-40.2;1000;1.5129;25.3;");
  want = {"0", "0", "2450.000", "0.123", "-45.6", "0.118", "-40.2", "1000", "1.5129", "25.3",
          "110", "111", "112", "113", "114"};
  EXPECT_EQ(Labels(f), want);
  EXPECT_EQ(f.Events(), 2);
  EXPECT_EQ(f.PanelText(2).toStdString(), "2");

  // Neither the labels nor the counter may move for these counts, so want and the count of 2 still
  // hold after each pass.
  for (int n : {0, 1, 9, 11, 14, 16, 30}) {
    f.RzDdeClientItemChange(Fields(n, ";", 500));
    EXPECT_EQ(Labels(f), want) << n;
    EXPECT_EQ(f.Events(), 2) << n;
  }
  // The server's delimiter differs from the client's: nothing is taken.
  f.RzDdeClientItemChange(Fields(10, "\t"));
  // Ten fields joined by tabs are one single part for a client splitting at ";", and one part is
  // not an accepted count.
  EXPECT_EQ(f.Events(), 2);
  EXPECT_EQ(f.PanelText(2).toStdString(), "2");

  f.findChild<QPushButton*>("bClearCounter")->click();
  EXPECT_EQ(f.Events(), 0);
  EXPECT_EQ(f.PanelText(2).toStdString(), "0");
  EXPECT_FALSE(dlg_.Unexpected());
}

TEST_F(RzDdeClient, ManualLinkIsSetThenOpenedAndShowsTheUpdates) {
  StartServer();
  TRzDdeForm f;
  f.findChild<QPushButton*>("bSetLink")->click();
  EXPECT_EQ(Status(f), (Parts{"Set", "Closed", "0"}));
  f.findChild<QPushButton*>("bOpenLink")->click();
  EXPECT_EQ(Status(f), (Parts{"Set", "Open", "0"}));
  ASSERT_TRUE(Publish(f, Fields(15, "\r\n", 1), 1));
  EXPECT_EQ(f.ValueLabel("lbStatB")->text().toStdString(), "1");
  EXPECT_EQ(f.ValueLabel("lbMst2")->text().toStdString(), "15");
  // Read after the first publish, since the count may already be above 1 at this point.
  const int before = f.Events();
  server_->SetItemText("RuvexDdeItem", Fields(10, "\r\n", 7));
  ASSERT_TRUE(WaitUntil([&] { return f.Events() == before + 1; }));
  EXPECT_EQ(f.PanelText(2).toStdString(), std::to_string(before + 1));

  f.findChild<QPushButton*>("bSetLink")->click();
  f.findChild<QPushButton*>("bOpenLink")->click();
  // Setting or opening a link that is already open gives one message per click and leaves the link
  // as it is.
  EXPECT_EQ(dlg_.MessageTexts(), (Parts{"Link is open", "Link is alsready open"}));
  EXPECT_EQ(Status(f)[1], "Open");

  f.findChild<QPushButton*>("bCloseLink")->click();
  // Closing also takes back the set state and zeroes the counter, so any later event would show as
  // a count above 0.
  EXPECT_EQ(Status(f), (Parts{"Not set", "Closed", "0"}));
  server_->SetItemText("RuvexDdeItem", Fields(10, "\r\n", 50));
  // This wait is meant to run out: 200 ms pass without the closed link counting the new text.
  EXPECT_FALSE(WaitUntil([&] { return f.Events() > 0; }, 200));
  EXPECT_TRUE(WaitUntil([&] { return server_->GetStats().clients == 0; }));

  // Open Link from "Not set" sets the link itself first.
  f.findChild<QPushButton*>("bOpenLink")->click();
  EXPECT_EQ(Status(f), (Parts{"Set", "Open", "0"}));
}

TEST_F(RzDdeClient, AutoLinkOpensWhenSetAndFailuresAreReported) {
  TRzDdeForm f;
  f.rgConnectMode->button(1)->click();
  // No server running: setting an automatic link fails.
  f.findChild<QPushButton*>("bSetLink")->click();
  // A failed automatic link falls back to "Not set", while a failed manual opening further down
  // stays "Set" and can be tried again.
  EXPECT_EQ(Status(f), (Parts{"Not set", "Closed", "0"}));
  // A manual one is only set; opening it fails.
  f.rgConnectMode->button(0)->click();
  f.findChild<QPushButton*>("bSetLink")->click();
  EXPECT_EQ(Status(f), (Parts{"Set", "Closed", "0"}));
  f.findChild<QPushButton*>("bOpenLink")->click();
  EXPECT_EQ(Status(f), (Parts{"Set", "Closed", "0"}));
  EXPECT_EQ(dlg_.MessageTexts(), (Parts{"Error occured while setting link with RvSim DdeServer",
                                        "Error occured while opening link with RvSim DdeServer"}));

  StartServer();
  // The manual link is still "Set" from above. Closing it brings the form back to "Not set" before
  // the automatic mode is tried.
  f.findChild<QPushButton*>("bCloseLink")->click();
  f.rgConnectMode->button(1)->click();
  f.cbServer->setCurrentText("/opt/ruvex/RvSim");  // a path without ".exe" names the same program
  f.findChild<QPushButton*>("bSetLink")->click();
  EXPECT_EQ(Status(f), (Parts{"Set", "Open", "0"}));
  ASSERT_TRUE(Publish(f, Fields(10, "\r\n"), 1));
  // Still the two messages of the failures above, so the successful link added none.
  EXPECT_EQ(dlg_.MessageTexts().size(), 2u);
}

TEST_F(RzDdeClient, ServerGoingAwayClosesTheLinkAndOpenWorksWhenItIsBack) {
  StartServer();
  TRzDdeForm f;
  f.findChild<QPushButton*>("bOpenLink")->click();
  ASSERT_EQ(Status(f)[1], "Open");
  ASSERT_TRUE(Publish(f, Fields(15, "\r\n"), 1));
  // Kept as text because more than one update may have been counted. The count must survive the
  // loss of the server, unlike a click on Close Link.
  const std::string count = f.PanelText(2).toStdString();

  server_.reset();  // the control program ends
  ASSERT_TRUE(WaitUntil([&] { return !f.LinkOpen(); }));
  EXPECT_EQ(Status(f), (Parts{"Set", "Closed", count}));

  // While it is away, Open Link says so and stays closed.
  f.findChild<QPushButton*>("bOpenLink")->click();
  EXPECT_EQ(dlg_.MessageTexts(), (Parts{"Error occured while opening link with RvSim DdeServer"}));
  EXPECT_EQ(Status(f)[1], "Closed");

  StartServer();
  f.findChild<QPushButton*>("bOpenLink")->click();
  // Opening the link again starts the count at 0, although the loss of the server had left it
  // standing.
  EXPECT_EQ(Status(f), (Parts{"Set", "Open", "0"}));
  ASSERT_TRUE(Publish(f, Fields(10, "\r\n", 3), 1));
  EXPECT_EQ(f.ValueLabel("lbStatB")->text().toStdString(), "3");
  EXPECT_EQ(dlg_.MessageTexts().size(), 1u);
}

TEST_F(RzDdeClient, SettingsAreReadAndOnlyTheirSectionIsWrittenBack) {
  const std::string path = TRzDdeForm::DefaultIniPath();
  EXPECT_EQ(path, home_.Config() + "Orvela/RzDdeClient/RzDde.ini");
  ASSERT_TRUE(WriteFile(path,
                        "[Other]\r\nx=1\r\n[RzDde]\r\nTop=40\r\nLeft=-30\r\ncbServer.Text=Rv_rs\r\n"
                        "rgConnectMode.ItemIndex=1\r\nrgDelim.ItemIndex=3\r\n[More]\r\ny=2\r\n"));
  {
    TRzDdeForm f;
    EXPECT_EQ(f.y(), 40);
    // The file says -30.
    EXPECT_EQ(f.x(), 0);  // kept on the screen
    EXPECT_EQ(f.cbServer->currentText().toStdString(), "Rv_rs");
    EXPECT_EQ(f.rgConnectMode->checkedId(), 1);
    EXPECT_EQ(f.rgDelim->checkedId(), 3);
    EXPECT_EQ(f.Delimiter(), ";");
    f.cbServer->setCurrentText("RvSim");
    f.rgDelim->button(1)->click();
    f.move(70, 80);
    // Closing the form is what writes the settings, so the new texts, buttons and position must be
    // set before it.
    f.close();
  }
  IniFile ini(path);
  // The file is written anew with the form's own section alone; [Other] and [More] are gone
  // afterwards.
  EXPECT_EQ(ini.ReadSections(), (Parts{"RzDde"}));
  EXPECT_EQ(ini.ReadString("RzDde", "Top", ""), "80");
  EXPECT_EQ(ini.ReadString("RzDde", "Left", ""), "70");
  EXPECT_EQ(ini.ReadString("RzDde", "cbServer.Text", ""), "RvSim");
  EXPECT_EQ(ini.ReadString("RzDde", "rgConnectMode.ItemIndex", ""), "1");
  EXPECT_EQ(ini.ReadString("RzDde", "rgDelim.ItemIndex", ""), "1");

  // Out-of-range indexes are limited; a missing file gives the design values
  // and is made, folder and all, on closing.
  ASSERT_TRUE(WriteFile(path, "[RzDde]\r\nrgConnectMode.ItemIndex=7\r\nrgDelim.ItemIndex=-2\r\n"));
  {
    TRzDdeForm f;
    // Index 7 becomes 1 and index -2 becomes 0, the nearest buttons that exist.
    EXPECT_EQ(f.rgConnectMode->checkedId(), 1);
    EXPECT_EQ(f.rgDelim->checkedId(), 0);
  }
  std::filesystem::remove_all(home_.Config() + "Orvela");
  {
    TRzDdeForm f;
    EXPECT_EQ(f.cbServer->currentText().toStdString(), "RvSim");
    EXPECT_EQ(f.rgConnectMode->checkedId(), 0);
    f.close();
  }
  // The search text also fixes that Top is the first key written after the section name.
  EXPECT_NE(ReadFile(path).find("[RzDde]\r\nTop="), std::string::npos) << ReadFile(path);
}
