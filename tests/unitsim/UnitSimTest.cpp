#include "unitsim/UnitSim.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "common/TempHome.h"
#include "common/UnitLink.h"
#include "shared/Framing.h"

TEST(UnitSimPaths, UnitPathsStayBelowTheRoot) {
  TempHome home;
  const std::string root = home.Root() + "disk";
  ASSERT_TRUE(WriteFile(root + "/SRV/Ruvex.cfg", "x"));
  ASSERT_EQ(mkdir((root + "/SRV/sub").c_str(), 0777), 0);
  ASSERT_EQ(symlink("/etc", (root + "/SRV/out").c_str()), 0);
  struct Case {
    const char* unit;
    std::string host;  // "" refused
  };
  const Case cases[] = {
      {"C:\\SRV\\RUVEX.CFG", root + "/SRV/Ruvex.cfg"},  // found without regard to case
      {"c:\\srv\\new.txt", root + "/SRV/new.txt"},
      {"C:\\SRV\\sub\\a.mem", root + "/SRV/sub/a.mem"},
      {"\\SRV\\.\\x", root + "/SRV/x"},
      {"C:/SRV/x", root + "/SRV/x"},
      {"C:\\SRV\\..\\..\\etc\\passwd", ""},
      {"..\\x", ""},
      {"C:\\SRV\\out\\passwd", ""},   // a link out of the root
      {"C:\\SRV\\nosuch\\x", ""},     // a folder that is not there
      {"C:\\", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UnitSim::MapUnitPath(root, c.unit), c.host) << c.unit;
}

TEST(UnitSimPaths, PortMapLines) {
  TempHome home;
  const std::string cfg = home.Root() + "cfg/ComPorts.cfg";
  ASSERT_TRUE(WriteFile(cfg, "; ports\r\nCOM3=/dev/ttyS9\r\ncom7=/dev/pts/1\r\n"));
  ASSERT_TRUE(UnitSim::WriteComPortsCfg(cfg, "COM7", "/dev/pts/5", "Unit USB"));
  EXPECT_EQ(ReadFile(cfg), "; ports\r\nCOM3=/dev/ttyS9\r\nCOM7=/dev/pts/5, Unit USB\r\n");
}

TEST(UnitSimLine, AnswersOnlyAtItsBaudRate) {
  UnitLink link;
  ASSERT_TRUE(link.Ok()) << link.Error();
  link.Unit().SetOnlyBaud(38400);
  EXPECT_EQ(TestConnection(link.Port()), 7);
  const TSerialTimeouts rs = link.Port().RsTimeouts, usb = link.Port().UsbTimeouts;
  ASSERT_EQ(T232Open(link.Port(), 6, 7, usb, rs, 0), 0);
  EXPECT_EQ(link.Unit().CurrentBaud(), 38400);
  EXPECT_EQ(TestConnection(link.Port()), 0);
}

TEST(UnitSimLine, RecordsFramesAndCommands) {
  UnitLink link;
  ASSERT_TRUE(link.Ok()) << link.Error();
  link.Reset();
  const std::vector<uint8_t> d = {128, 5};
  T232SendFramedBytes(link.Port(), d.data(), 2, 53);
  SendCommand(link.Port(), 18);
  ASSERT_TRUE(link.Unit().WaitFrames(2, 1000));
  const auto frames = link.Unit().Frames();
  EXPECT_EQ(frames[0].Code, 53);
  EXPECT_TRUE(frames[0].Framed);
  EXPECT_EQ(frames[0].Data, d);
  EXPECT_EQ(frames[1].Code, 18);
  EXPECT_FALSE(frames[1].Framed);
  // 18 (stop) is acknowledged.
  EXPECT_EQ(WaitAck(link.Port(), 18, 500), 0);
  // A handler of a new code joins the table.
  link.Unit().SetHandler(99, [](UnitSim& u, const UnitFrame& f) {
    std::vector<uint8_t> r = f.Data;
    std::reverse(r.begin(), r.end());
    u.SendFrame(99, r);
  });
  T232SendFramed(link.Port(), "abc", 99);
  std::vector<uint8_t> rx(kRxBufSize);
  int32_t len = 0;
  ASSERT_TRUE(WaitReply(link.Port(), 99, 500, 0, len, rx.data()));
  EXPECT_EQ(std::string(rx.data(), rx.data() + len), "cba");
}
