#pragma once

#include <QString>
#include <string>
#include <string_view>

// Text crosses between the program's logic and the widgets here. The logic
// keeps 8-bit Windows-1252 text (as in the setup files and on the wire); Qt
// widgets hold Unicode.

// cp1252 bytes to a QString. Bytes 0x00..0x7F and 0xA0..0xFF map to the same
// code points; 0x80..0x9F follow the Windows-1252 table, and its five unused
// bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value.
QString ToQ(std::string_view cp1252);

// A QString to cp1252 bytes; a character that cp1252 cannot hold becomes '?'.
std::string FromQ(const QString& text);

// The two single-character mappings behind ToQ/FromQ.
char16_t Cp1252ToUnicode(unsigned char byte);
// Returns '?' for a character cp1252 cannot hold.
unsigned char UnicodeToCp1252(char32_t ch);
