// Cutting the live-value socket's byte stream into messages.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "platform/DdeLink.h"

TEST(DdeFrameReader, PiecesThatNeverEndOnAMessageKeepTheBufferSmall) {
  // An advise link that runs for hours: every read brings the rest of one
  // message and the start of the next, so the buffer is never empty.
  const std::string one = DdeFrameData("DATA", "RuvexDdeItem", std::string(300, 'x'));
  DdeFrameReader reader;
  std::string msg;
  size_t taken = 0, maxKept = 0;
  reader.Feed(one.data(), 10);
  for (int i = 0; i < 20000; ++i) {
    const std::string piece = one.substr(10) + one.substr(0, 10);
    reader.Feed(piece.data(), piece.size());
    while (reader.Next(msg)) {
      ASSERT_EQ(msg, "DATA RuvexDdeItem\n" + std::string(300, 'x'));
      ++taken;
    }
    EXPECT_EQ(reader.Buffered(), 10u);
    maxKept = std::max(maxKept, reader.Kept());
  }
  EXPECT_EQ(taken, 20000u);
  EXPECT_LT(maxKept, 8192u);  // not the 6 MB that went through
}
