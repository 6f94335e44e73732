#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/TempHome.h"
#include "shared/Serial232.h"
#include "unitsim/UnitSim.h"

// The device link end to end: the stand-in unit on a pseudo-terminal, listed
// as COM7 through "ComPorts.cfg" in a temporary settings folder of the device
// build, and a serial port of the helper's own set up from an "RS232.STP"
// there with short time-outs (read constant 50 ms, no multiplier), exactly as
// the program sets itself up. A session that is to talk to the stand-in is
// made on that port: TUnitSession session(link.Port()).
//
//   TEST_F(UnitLinkTest, Echo) {
//     EXPECT_EQ(TestConnection(Port()), 0);
//     EXPECT_EQ(Unit().Frames().size(), 1u);
//   }
//
// While it lives the build kind is the device build; the destructor closes
// the port, stops the unit and restores the build kind and the environment.
class UnitLink {
 public:
  // extraStp: further lines of "RS232.STP" (CR LF separated), e.g.
  // "BaudRate=38400\r\n". comDesc: a description for the port map line
  // ("" takes the device's).
  explicit UnitLink(const std::string& extraStp = "", const std::string& comDesc = "");
  ~UnitLink();
  UnitLink(const UnitLink&) = delete;
  UnitLink& operator=(const UnitLink&) = delete;

  // True when the unit runs and the port opened.
  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }
  UnitSim& Unit() { return unit_; }
  T232& Port() { return port_; }
  TempHome& Home() { return home_; }
  // The program's settings folder (with "/").
  std::string SettingsDir() const;
  // The stand-in's disk (its "C:\" is this folder; files go under SRV/).
  std::string UnitRoot() const { return home_.Root() + "unit"; }
  // Discards what is waiting on both sides and what the unit recorded.
  void Reset();

  static constexpr const char* kComName = "COM7";
  static constexpr int kReadMs = 50;

 private:
  TempHome home_;
  UnitSim unit_;
  T232 port_;
  bool ok_ = false;
  std::string error_;
  bool wasSim_ = true;
};

class UnitLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(link_.Ok()) << link_.Error(); }
  UnitSim& Unit() { return link_.Unit(); }
  T232& Port() { return link_.Port(); }
  UnitLink link_;
};

// The names in a folder, sorted ("." and ".." left out).
std::vector<std::string> FileNamesIn(const std::string& dir);

// The bytes as a readable list ("80 1C 01 ...") for failure messages.
std::string HexBytes(const std::vector<uint8_t>& bytes);
