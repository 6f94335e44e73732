#pragma once

#include <QImage>
#include <string>

// Pictures of a window as files: BMP of 16 colours (4 bits per pixel, the
// Windows standard palette) or of 24 bits, GIF (giflib) and JPEG
// (libjpeg). Encoders return the file's bytes; SavePicture writes them whole
// through the atomic file writer, so a failed save leaves no partial file and
// an existing file untouched.

enum class TPicType : int { Bmp = 0, Gif = 1, Jpeg = 2 };

// The 16 colours of the standard Windows palette, index order.
const QRgb* Palette16();
// Img reduced to the 16 colours (nearest colour), as an 8-bit indexed image
// whose colour table is Palette16.
QImage ToPalette16(const QImage& Img);

// BMP with 4 bits per pixel (Img reduced to the 16 colours) or 24 bits.
std::string EncodeBmp4(const QImage& Img);
std::string EncodeBmp24(const QImage& Img);
// GIF of the 16-colour image. Empty on failure.
std::string EncodeGif(const QImage& Img);
// JPEG (baseline, Quality 1..100); empty on failure (libjpeg's errors are
// caught: the program never ends inside the codec).
std::string EncodeJpeg(const QImage& Img, int Quality = 75);

// The encoded file of the type: BMP of 16 colours, GIF, JPEG.
std::string EncodePicture(TPicType Type, const QImage& Img);
// Encodes and writes Path; false (why: the reason) when it could not.
bool SavePicture(const std::string& Path, TPicType Type, const QImage& Img,
                 std::string* why = nullptr);
