#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "shared/Complex.h"
#include "shared/Types.h"

// Reader of the S-parameter text file of a two-port: a "#" header naming the
// frequency unit and the columns, data rows, "*KEY = value" lines, "!" and
// "{ ... }" comments, and an END line that confirms the table. It takes the
// file's bytes and returns the table or the text of the box that explains why
// nothing was loaded; it shows nothing itself.

// One S-matrix (S11, S12, S21, S22) per table frequency.
using TArrS = std::vector<TSmatrix>;

// At most this many numbers in a data row, the frequency included.
inline constexpr int kSParamMaxColumns = 14;

struct TSParamReadResult {
  bool Loaded = false;
  // Loaded: the "*INFO" text. Not loaded: the text of the error box.
  std::string Info;
  std::string ErrorText;
};

// Reads the bytes of an S-parameter file. Frequencies (Hz) go to ff and the
// matrices to SS, one per data row, in file order; both are emptied first and
// emptied again when the file is refused. Lines may end in CR LF, LF or CR.
TSParamReadResult ReadSParamText(const char* Data, size_t Len, TArrD& ff, TArrS& SS);
