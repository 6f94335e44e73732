// Picture files: each format read back by Qt's image reader and compared
// with what was written; failed saves leave nothing behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <string>

#include "common/TempHome.h"
#include "platform/AtomicFile.h"
#include "platform/PictureFile.h"
#include "platform/Tone.h"

namespace {

// A picture with odd sizes (row padding), the 16 colours in blocks, a
// gradient and an anti-aliased line.
QImage TestPicture(int w = 123, int h = 57) {
  // At the default width of 123 both BMP kinds need row padding: 24 bits give 369 bytes, padded to
  // 372, and 4 bits give 62, padded to 64.
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  // The blocks end at x = 112 and y = 20, and the gradient and the line stay below them, so the 16
  // pure colours can be compared exactly.
  for (int i = 0; i < 16; ++i) p.fillRect(i * 7, 0, 7, 20, QColor::fromRgb(Palette16()[i]));
  for (int x = 0; x < w; ++x) p.fillRect(x, 20, 1, 15, QColor(x * 2 % 256, 128, 255 - x % 256));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::red, 2));
  p.drawLine(0, h - 1, w - 1, 36);
  return img;
}

// Qt finds the format from the bytes themselves. Bytes it cannot read give a null image, which
// then fails the size check ahead of Compare.
QImage Decode(const std::string& bytes) {
  return QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())))
      .convertToFormat(QImage::Format_RGB32);
}

// The largest and the mean difference of a colour channel.
struct Difference {
  int max = 0;
  double mean = 0;
};
// Walks the pixels of a and reads b at the same places, so b must be at least as large. An empty a
// would divide the mean by zero.
Difference Compare(const QImage& a, const QImage& b) {
  Difference d;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      for (int v : {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                    std::abs(qBlue(p) - qBlue(q))}) {
        d.max = std::max(d.max, v);
        sum += v;
      }
    }
  d.mean = sum / (3.0 * a.width() * a.height());
  return d;
}

TEST(PictureFile, EachFormatReadsBackAsWritten) {
  const QImage img = TestPicture();
  const QImage reduced = ToPalette16(img).convertToFormat(QImage::Format_RGB32);
  // The 16 colours stay what they are.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(reduced.pixel(i * 7 + 3, 10), Palette16()[i] | 0xFF000000);
  struct Case {
    const char* name;
    std::string bytes;
    QImage expected;
    // Zero asks for an exact match. The 255 of the JPEG row is the largest difference a channel
    // can have, so there only the mean of 12 sets a limit.
    int maxDiff;
    double meanDiff;
  } cases[] = {
      {"bmp 4 bits", EncodeBmp4(img), reduced, 0, 0},
      {"bmp 24 bits", EncodeBmp24(img), img, 0, 0},
      {"gif", EncodeGif(img), reduced, 0, 0},
      // Lossy: sharp edges between the 16 colours ring, flat areas do not.
      {"jpeg", EncodePicture(TPicType::Jpeg, img), reduced, 255, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage back = Decode(c.bytes);
    ASSERT_EQ(back.size(), img.size());
    const Difference d = Compare(back, c.expected);
    EXPECT_LE(d.max, c.maxDiff);
    EXPECT_LE(d.mean, c.meanDiff);
  }
  // JPEG: flat areas come back close to their colour.
  const QImage jpeg = Decode(EncodePicture(TPicType::Jpeg, img));
  // Samples the middle of each block, away from its edges: block 2 covers x 14 to 20 and is read
  // at 17. The limit of 90 is a sum over three channels, 30 each on average.
  for (int i = 0; i < 16; ++i) {
    const QRgb p = jpeg.pixel(i * 7 + 3, 10), q = Palette16()[i];
    EXPECT_LE(std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)), 90) << i;
  }
  EXPECT_EQ(EncodeBmp4(img).substr(0, 2), "BM");
  EXPECT_EQ(EncodeBmp4(img)[28], 4);
  EXPECT_EQ(EncodePicture(TPicType::Bmp, img), EncodeBmp4(img));
  EXPECT_EQ(EncodePicture(TPicType::Gif, img).substr(0, 4), "GIF8");
}

TEST(PictureFile, EmptyPictureIsRefused) {
  EXPECT_TRUE(EncodeJpeg(QImage()).empty());
  TempHome home;
  EXPECT_FALSE(SavePicture(home.Root() + "x.jpg", TPicType::Jpeg, QImage()));
  EXPECT_NE(::access((home.Root() + "x.jpg").c_str(), F_OK), 0);
}

TEST(PictureFile, FailedSaveLeavesNoPartialFile) {
  TempHome home;
  const std::string path = home.Root() + "pic.bmp";
  ASSERT_TRUE(SavePicture(path, TPicType::Bmp, TestPicture()));
  const std::string before = ReadFile(path);
  for (TPicType t : {TPicType::Bmp, TPicType::Gif, TPicType::Jpeg}) {
    // Made anew on each pass, so that every format meets its own interruption, and gone before the
    // old picture is read back below.
    ScopedWriteInterruption full(100);
    std::string why;
    EXPECT_FALSE(SavePicture(path, t, TestPicture(400, 300), &why));
    EXPECT_FALSE(why.empty());
  }
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_FALSE(SavePicture(home.Root() + "no/such/folder/pic.gif", TPicType::Gif, TestPicture()));
  int left = 0;
  for (const char* name : {"pic.bmp"}) left += ::access((home.Root() + name).c_str(), F_OK) == 0;
  EXPECT_EQ(left, 1);
  EXPECT_EQ(RemoveStaleTemporaries(home.Root()), 0);
}

TEST(Tone, SamplesAndRecordingPlayer) {
  const std::vector<int16_t> s = ToneSamples(1108, 400, 44100);
  ASSERT_EQ(s.size(), 17640u);
  EXPECT_EQ(s.front(), 0);
  EXPECT_EQ(s.back(), 0);
  // 1108 Hz: as many upward zero crossings in 0.4 s, within one.
  int up = 0;
  // Counts a negative sample followed by zero or more, so the zero that starts the tone does not
  // count. 1108 * 0.4 is 443.2, hence 443 give or take one.
  for (size_t i = 1; i < s.size(); ++i) up += s[i - 1] < 0 && s[i] >= 0;
  EXPECT_NEAR(up, 443, 1);
  EXPECT_TRUE(ToneSamples(1000, 0).empty());
  // 441000 samples last 10 s at 44100 a second, so the 999999 ms asked for are cut short.
  EXPECT_EQ(ToneSamples(1000, 999999).size(), 441000u);
  {
    // The tone goes to TonePlayer(), not to rec, so the entry in rec.tones shows that the recorder
    // took the player's place.
    RecordingTonePlayer rec;
    TonePlayer().PlayTone(1000, 100);
    EXPECT_EQ(rec.tones, (std::vector<RecordingTonePlayer::Tone>{{1000, 100}}));
  }
}

}  // namespace
