/*
 * Turns an S-parameter file picked by the user into a table of bilinear coefficients and applies
 * it to reflections at a given frequency. LoadAndConvert runs LoadSParams and then SToBilinAll,
 * joined by FSLoaded, which is cleared first and set once the text has been accepted. After a
 * failed load the flags go off but FBis keeps its former rows. The two transforms test only
 * whether FBis has rows, not whether the transform is active.
 */
#include "device/BilinTransf.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/Dialogs.h"
#include "shared/Files.h"

namespace {

// The whole file; false when it is no readable regular file.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  // With an error code the test returns false instead of throwing for a path that cannot be
  // examined.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  f.seekg(0, std::ios::end);
  const std::streamoff size = f.tellg();
  if (size < 0) return false;
  f.seekg(0, std::ios::beg);
  bytes.resize(static_cast<size_t>(size));
  f.read(bytes.data(), size);
  return f.gcount() == size;
}

}  // namespace

void TBilinTransf::LoadAndConvert(std::string& Path, const std::string& UserDir) {
  TArrD ff;
  TArrS SS;
  LoadSParams(Path, UserDir, ff, SS);
  // Runs after a failed load too, since this call is what switches the enabled and active flags
  // off.
  SToBilinAll(ff, SS);
}

bool TBilinTransf::LoadSParams(std::string& Path, const std::string& UserDir, TArrD& ff,
                               TArrS& SS) {
  FSLoaded = false;
  ff.clear();
  SS.clear();
  std::string dir, name, ext;
  SplitFileName(Path, dir, name, ext);
  std::string chosen = FileInDir(name + ext, FileDirOrDefault(Path, UserDir));
  if (!Dialogs().OpenFile("Load Text File of S-Parameters",
                          "Text file (*.txt)|*.txt|Any file (*.*)|*.*", "txt", chosen))
    return false;
  // Taken over before reading, so the caller gets the chosen path even if the file is then
  // refused.
  Path = chosen;
  std::string bytes;
  if (!ReadWholeFile(Path, bytes)) {
    MessageBoxText("Cannot read the file " + Path, "", MsgKind::Error, mbOK);
    return false;
  }
  const TSParamReadResult r = ReadSParamText(bytes.data(), bytes.size(), ff, SS);
  if (!r.Loaded) {
    MessageBoxText(r.ErrorText, "", MsgKind::Error, mbOK);
    return false;
  }
  FSLoaded = true;
  ShowMessage("Loaded File:\n\r" + r.Info);
  return true;
}

void TBilinTransf::SToBilinAll(const TArrD& fre, const TArrS& SS) {
  if (FSLoaded) {
    // Lists of unequal length are cut to the shorter one, so each frequency has its coefficients.
    const size_t n = std::min(fre.size(), SS.size());
    FBis.ff.assign(fre.begin(), fre.begin() + static_cast<std::ptrdiff_t>(n));
    FBis.aa.resize(n);
    FBis.bb.resize(n);
    FBis.cc.resize(n);
    for (size_t i = 0; i < n; ++i) {
      TSmatrix s = SS[i];
      TComplexBlock abc;
      SMatrixToFormat(s, cfRect, abc);
      FBis.aa[i] = abc[0];
      FBis.bb[i] = abc[1];
      FBis.cc[i] = abc[2];
    }
    // An accepted file holds at least one row; without one there is nothing to apply.
    if (n == 0) FSLoaded = false;
  }
  FEnabled = FActive = FSLoaded;
}

// The table must not be empty, or size() - 1 would wrap around; both transforms check this first.
TComplexBlock TBilinTransf::CoefAt(double f) const {
  const TArrD& ff = FBis.ff;
  const size_t last = ff.size() - 1;
  // Also a NaN frequency takes the first entry.
  if (!(f > ff.front())) return {FBis.aa.front(), FBis.bb.front(), FBis.cc.front()};
  if (!(f < ff.back())) return {FBis.aa[last], FBis.bb[last], FBis.cc[last]};
  // The first frequency at or above f (the table ascends); it lies above the
  // first entry here.
  const size_t hi = static_cast<size_t>(std::lower_bound(ff.begin(), ff.end(), f) - ff.begin());
  // With a table of 100, 200 and 300, f = 250 gives hi = 2 and lo = 1. The two returns above
  // guarantee that both indices lie inside the table.
  const size_t lo = hi - 1;
  return {InterpolateComplexLinear(FBis.aa[lo], FBis.aa[hi], ff[hi], ff[lo], f),
          InterpolateComplexLinear(FBis.bb[lo], FBis.bb[hi], ff[hi], ff[lo], f),
          InterpolateComplexLinear(FBis.cc[lo], FBis.cc[hi], ff[hi], ff[lo], f)};
}

complex TBilinTransf::TransformLoadToInput(complex Rho, double f) const {
  if (FBis.ff.empty()) return Rho;
  return ReflectionThroughBlock(Rho, cfRect, CoefAt(f), cfRect);
}

complex TBilinTransf::TransformInputToLoad(complex Rho, double f) const {
  if (FBis.ff.empty()) return Rho;
  return ReflectionDeembedBlock(Rho, cfRect, CoefAt(f), cfRect);
}

std::string TBilinTransf::BiStructToStr(TCfmt fmt_in, TCfmt fmt_out) const {
  return ComplexTableText(FBis.ff, {FBis.aa, FBis.bb, FBis.cc}, {"a", "b", "c"}, fmt_in, fmt_out);
}
