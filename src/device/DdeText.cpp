/*
 * Turns a session's current results into one delimited text for other programs. BuildDdeText
 * fetches the delimiter once and then appends the fields in a fixed order; no field names are
 * sent, so a reader can tell them apart by position only. The short overload takes the field count
 * from DdeFieldCount.
 */
#include "device/DdeText.h"

#include "device/UnitSession.h"
#include "platform/BuildKind.h"
#include "platform/DdeLink.h"
#include "shared/Format.h"

void DdeDelimText(int Index, std::string& Text) { Text = std::string(DdeDelimiter(Index)); }

int DdeFieldCount() {
  // The device build's tuner functions are stubs: no stub positions, no
  // motor status.
  return IsDeviceBuild() ? 10 : 15;
}

std::string BuildDdeText(const TUnitSession& Session, int Delim, char DecimalSep, int Fields) {
  std::string d;
  DdeDelimText(Delim, d);
  const TRzWin& rz = Session.Rz;
  const THresults& r = rz.Res;
  std::string t;
  t.reserve(160);
  // The delimiter follows the last field too, so ten fields carry ten delimiters.
  auto add = [&](std::string_view format, FmtArg value) {
    t += FmtSep(DecimalSep, format, {value});
    t += d;
  };
  add("%d", rz.Mob[0]);
  add("%d", r.ErrByte);
  // Hz to MHz: 2450000000 is sent as 2450.000.
  add("%.3f", r.FreD / 1000000);
  add("%.3f", r.Mag_m);
  add("%.1f", r.Pha_m);
  add("%.3f", r.Mag_z);
  add("%.1f", r.Pha_z);
  add("%.5g", r.Pinc);
  add("%.5g", r.Prfl);
  add("%.1f", r.Temp);
  // A count above 10 adds all five tuner fields, and any other count leaves them all out.
  if (Fields > 10) {
    const double mmPerStep = Session.Image.MmPerStepUsed();
    for (int i = 0; i < 3; ++i) add("%.6f", Session.Tuner.StubPos[static_cast<size_t>(i)] * mmPerStep);
    add("%d", Session.Tuner.MotFlags[1]);
    add("%d", Session.Tuner.MotFlags[2]);
  }
  return t;
}

std::string BuildDdeText(const TUnitSession& Session, int Delim, char DecimalSep) {
  return BuildDdeText(Session, Delim, DecimalSep, DdeFieldCount());
}
