// The Python example client of the README, run against a real server.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QThread>

#include "common/DdePeer.h"
#include "common/TempHome.h"
#include "platform/DdeServer.h"

TEST(DdeExampleClient, PrintsTheFieldsOfEachUpdate) {
  TempHome home;
  DdeServer server;
  ASSERT_TRUE(server.Start("RvSim", "RuvexDdeTopic", {"RuvexDdeItem"}));
  QProcess py;
  py.start("python3", {RV_SOURCE_DIR "/examples/dde_client.py", "RvSim", "3"});
  ASSERT_TRUE(py.waitForStarted(5000)) << py.errorString().toStdString();
  // The client has its advise link once it has been acknowledged; until then
  // updates are published again and again, as the measurement loop does.
  const char* texts[] = {
      "0\r\n0\r\n2450.000\r\n0.123\r\n-45.6\r\n0.118\r\n-40.2\r\n1000\r\n1.5129\r\n25.3\r\n"
      "1.500000\r\n2.000000\r\n3.250000\r\n0\r\n0\r\n",
      "0;0;2450.000;0.123;-45.6;0.118;-40.2;1000;1.5129;25.3;",
      "7\t4\t915.000\t1.000\t180.0\t0.000\t0.0\t0\t0\t-3.5\t",
  };
  int i = 0;
  while (!py.waitForFinished(20) && i < 2000) {
    server.SetItemText("RuvexDdeItem", texts[(i++ / 10) % 3]);
  }
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const QStringList lines = QString::fromLatin1(py.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  for (const QString& l : lines) {
    const std::string s = l.toStdString();
    EXPECT_TRUE(s == "15 0 0 2450.000 0.123 -45.6 0.118 -40.2 1000 1.5129 25.3 1.500000 2.000000 3.250000 0 0" ||
                s == "10 0 0 2450.000 0.123 -45.6 0.118 -40.2 1000 1.5129 25.3" ||
                s == "10 7 4 915.000 1.000 180.0 0.000 0.0 0 0 -3.5")
        << s;
  }
}
