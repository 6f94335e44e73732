/*
 * Turns a QImage into the complete bytes of a BMP, GIF or JPEG file and saves them. EncodePicture
 * picks the encoder by type, and SavePicture takes an empty string from it as failure, so no file
 * is written then. The 4-bit BMP and the GIF share one path: ToPalette16 replaces each pixel by an
 * index into the fixed 16-colour table, and the encoder writes those indexes beside the same
 * table. The JPEG and the 24-bit BMP work from RGB pixels instead.
 */
#include "platform/PictureFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>

#include "platform/AtomicFile.h"

namespace {

// The position of a colour is the index stored in the encoded files, so the order matters as much
// as the values. Entries are opaque 0xAARRGGBB.
constexpr QRgb kPalette[16] = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
    0xFF008080, 0xFF808080, 0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
    0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};

// Smallest squared distance in RGB wins. The strict comparison gives a tie to the lower index:
// 0x404040 is 3 * 64 * 64 = 12288 away from both black (0) and 0x808080 (7), and becomes black.
int Nearest(QRgb c) {
  const int r = qRed(c), g = qGreen(c), b = qBlue(c);
  int best = 0, bestD = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    const int dr = r - qRed(kPalette[i]), dg = g - qGreen(kPalette[i]),
              db = b - qBlue(kPalette[i]);
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

// BMP numbers are stored low byte first whatever the machine's byte order: 3780 (0x0EC4) goes out
// as C4 0E.
void Put16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// File and info header of a bottom-up BMP.
std::string BmpHeaders(int w, int h, int bpp, uint32_t paletteBytes, uint32_t imageBytes) {
  std::string s;
  // Pixel data starts after the 14-byte file header, the 40-byte info header and the palette: 118
  // with the 64-byte palette, 54 without one.
  const uint32_t offset = 14 + 40 + paletteBytes;
  s += "BM";
  Put32(s, offset + imageBytes);
  Put32(s, 0);
  Put32(s, offset);
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(w));
  // A positive height marks the rows as bottom-up, which is why both BMP encoders write the last
  // row first.
  Put32(s, static_cast<uint32_t>(h));
  Put16(s, 1);
  Put16(s, static_cast<uint32_t>(bpp));
  Put32(s, 0);  // no compression
  Put32(s, imageBytes);
  // The unit is pixels per metre: 96 / 0.0254 is about 3780.
  Put32(s, 3780);  // 96 dpi
  Put32(s, 3780);
  Put32(s, bpp == 4 ? 16 : 0);
  Put32(s, 0);
  return s;
}

}  // namespace

const QRgb* Palette16() { return kPalette; }

QImage ToPalette16(const QImage& Img) {
  const QImage src = Img.convertToFormat(QImage::Format_RGB32);
  QImage out(src.size(), QImage::Format_Indexed8);
  out.setColorTable(QList<QRgb>(kPalette, kPalette + 16));
  // The last colour and its index are remembered, so a run of equal pixels searches the palette
  // once. The starting pair, black and 0, is itself a correct match, so a black first pixel needs
  // no search.
  QRgb lastColour = 0xFF000000;
  uchar lastIndex = 0;
  for (int y = 0; y < src.height(); ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    uchar* o = out.scanLine(y);
    for (int x = 0; x < src.width(); ++x) {
      // Forcing the top byte keeps it out of the comparison with lastColour.
      const QRgb c = in[x] | 0xFF000000;
      if (c != lastColour) {
        lastColour = c;
        lastIndex = static_cast<uchar>(Nearest(c));
      }
      o[x] = lastIndex;
    }
  }
  return out;
}

std::string EncodeBmp4(const QImage& Img) {
  // An image that is already indexed with 16 colours is used as it is. Its indexes are written
  // beside kPalette, so they must follow that order.
  const QImage q = Img.format() == QImage::Format_Indexed8 && Img.colorCount() == 16
                       ? Img
                       : ToPalette16(Img);
  const int w = q.width(), h = q.height();
  // Two pixels share a byte, and rows are padded to a multiple of 4 bytes: a width of 5 needs 3
  // bytes and takes 4, a width of 9 needs 5 and takes 8.
  const uint32_t stride = static_cast<uint32_t>(((w + 1) / 2 + 3) & ~3);
  std::string s = BmpHeaders(w, h, 4, 64, stride * static_cast<uint32_t>(h));
  // BMP palette entries are blue, green, red and a zero byte; 16 of them make the 64 bytes
  // announced to BmpHeaders.
  for (int i = 0; i < 16; ++i) {
    s.push_back(static_cast<char>(qBlue(kPalette[i])));
    s.push_back(static_cast<char>(qGreen(kPalette[i])));
    s.push_back(static_cast<char>(qRed(kPalette[i])));
    s.push_back(0);
  }
  std::string row(stride, '\0');
  for (int y = h - 1; y >= 0; --y) {
    const uchar* in = q.constScanLine(y);
    // Pixels are ORed into the row, so the bits of the previous row must be cleared first. With an
    // odd width the last half byte stays 0.
    std::fill(row.begin(), row.end(), '\0');
    for (int x = 0; x < w; ++x) {
      const uint8_t v = in[x] & 0x0F;
      // The left pixel of a pair takes the high half: indexes 10 and 3 give 0xA3.
      row[static_cast<size_t>(x / 2)] |= static_cast<char>(x % 2 == 0 ? v << 4 : v);
    }
    s += row;
  }
  return s;
}

std::string EncodeBmp24(const QImage& Img) {
  const QImage q = Img.convertToFormat(QImage::Format_RGB32);
  const int w = q.width(), h = q.height();
  // Three bytes per pixel, padded to a multiple of 4: a width of 5 gives 15 bytes and a row of 16.
  const uint32_t stride = static_cast<uint32_t>((w * 3 + 3) & ~3);
  std::string s = BmpHeaders(w, h, 24, 0, stride * static_cast<uint32_t>(h));
  // The padding is never written below and stays zero, while the pixel bytes are overwritten on
  // each row, so no clearing is needed.
  std::string row(stride, '\0');
  for (int y = h - 1; y >= 0; --y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(q.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      row[static_cast<size_t>(3 * x)] = static_cast<char>(qBlue(in[x]));
      row[static_cast<size_t>(3 * x + 1)] = static_cast<char>(qGreen(in[x]));
      row[static_cast<size_t>(3 * x + 2)] = static_cast<char>(qRed(in[x]));
    }
    s += row;
  }
  return s;
}

namespace {

// giflib's write callback: UserData is the string given to EGifOpen, and returning len reports all
// bytes as written.
int GifOut(GifFileType* gif, const GifByteType* data, int len) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data),
                                                   static_cast<size_t>(len));
  return len;
}

}  // namespace

std::string EncodeGif(const QImage& Img) {
  const QImage q = ToPalette16(Img);
  std::string out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, GifOut, &err);
  if (!gif) return {};
  GifColorType colours[16];
  for (int i = 0; i < 16; ++i)
    colours[i] = {static_cast<GifByteType>(qRed(kPalette[i])),
                  static_cast<GifByteType>(qGreen(kPalette[i])),
                  static_cast<GifByteType>(qBlue(kPalette[i]))};
  ColorMapObject* map = GifMakeMapObject(16, colours);
  // The chain stops at the first failure, and a null map counts as one. The image has no colour
  // map of its own (nullptr) and so uses the screen's.
  bool ok = map && EGifPutScreenDesc(gif, q.width(), q.height(), 4, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, q.width(), q.height(), false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < q.height(); ++y)
    ok = EGifPutLine(gif, const_cast<GifPixelType*>(q.constScanLine(y)), q.width()) == GIF_OK;
  if (map) GifFreeMapObject(map);
  // Closing also writes the end of the file into out, so it must come before out is returned, and
  // its failure discards the result.
  if (EGifCloseFile(gif, &err) != GIF_OK) ok = false;
  return ok ? out : std::string();
}

namespace {

// mgr must stay the first member: libjpeg holds only a pointer to it, which JpegErrorExit casts
// back to reach jump.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, so control jumps back to the setjmp in
// EncodeJpeg.
void JpegErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void JpegNoMessage(j_common_ptr) {}

}  // namespace

std::string EncodeJpeg(const QImage& Img, int Quality) {
  const QImage q = Img.convertToFormat(QImage::Format_RGB888);
  if (q.isNull() || q.width() == 0 || q.height() == 0) return {};
  jpeg_compress_struct cinfo;
  JpegError jerr;
  cinfo.err = jpeg_std_error(&jerr.mgr);
  jerr.mgr.error_exit = JpegErrorExit;
  jerr.mgr.output_message = JpegNoMessage;
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // setjmp gives 0 when first passed; a libjpeg error further down lands here again with 1.
  if (setjmp(jerr.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(buf);
    return {};
  }
  jpeg_create_compress(&cinfo);
  // libjpeg allocates the output and leaves it to the caller to free. buf and size are final only
  // after jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &buf, &size);
  cinfo.image_width = static_cast<JDIMENSION>(q.width());
  cinfo.image_height = static_cast<JDIMENSION>(q.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set before; they also set a quality, so ours
  // must come after.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, std::clamp(Quality, 1, 100), TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(q.constScanLine(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string out(reinterpret_cast<const char*>(buf), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buf);
  return out;
}

std::string EncodePicture(TPicType Type, const QImage& Img) {
  switch (Type) {
    case TPicType::Bmp:
      return EncodeBmp4(Img);
    case TPicType::Gif:
      return EncodeGif(Img);
    case TPicType::Jpeg:
      // The JPEG also shows the 16 colours, at EncodeJpeg's default quality.
      return EncodeJpeg(ToPalette16(Img));
  }
  return {};
}

bool SavePicture(const std::string& Path, TPicType Type, const QImage& Img, std::string* why) {
  const std::string bytes = EncodePicture(Type, Img);
  if (bytes.empty()) {
    if (why) *why = "the picture could not be encoded";
    return false;
  }
  return WriteFileAtomically(Path, bytes, why);
}
