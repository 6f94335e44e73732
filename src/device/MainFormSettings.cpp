// The main form's settings: its own section "RuvexForm" and the writing of a
// whole setup, part after part.

#include <QAction>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <exception>

#include "device/Forms.h"
#include "device/MainForm.h"
#include "device/RzWin.h"
#include "device/UnitTables.h"
#include "device/WindowLinks.h"
#include "platform/IniFile.h"
#include "shared/InputDialogs.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"

namespace {

constexpr const char* kMainSection = "RuvexForm";
constexpr const char* kDeviceSectionPrefix = "RzTuStp";

// A device section of one of the units in the device table: the name after
// its first seven characters reads as a whole number 1 .. units.
bool IsUnitDeviceSection(const std::string& name, int units) {
  // The length test comes first because substr(7) throws on a name shorter than seven characters,
  // and a name of exactly seven has no number. With units = 1, "RzTuStp1" passes and "RzTuStp2"
  // does not.
  if (name.size() <= 7) return false;
  int32_t n = 0;
  return TryStrToInt(name.substr(7), n) && n >= 1 && n <= units;
}

// Runs one part's writer; an error of one part does not keep the others
// from being written.
template <typename F>
void Protected(F&& f) {
  // What f wrote before it threw stays written, and the rest of f is skipped. Swallowing the error
  // also lets WriteMainSettings go on to HideBusyForm. Exceptions not derived from std::exception
  // still pass through.
  try {
    f();
  } catch (const std::exception&) {
  }
}

QRect ScreenRect() {
  // Without a primary screen a fixed size is used, so ReadMainSettings still has limits for the
  // window.
  if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry();
  return QRect(0, 0, 1024, 768);
}

// An action that the form does not have counts as unchecked, and SetChecked passes over it.
bool Checked(const TForm1& f, const char* name) {
  const QAction* a = f.Action(name);
  return a && a->isChecked();
}

void SetChecked(const TForm1& f, const char* name, bool on) {
  if (QAction* a = f.Action(name)) a->setChecked(on);
}

// The forms that keep a section, in the order a setup is written. The device
// build simply has no tuner picture, scenario window, model or rho chart:
// their slots stay empty.
constexpr TFormId kWriteOrder[] = {
    TFormId::RvResForm, TFormId::RvSmallFrm,  TFormId::LogForm,      TFormId::RzTuStpFrm,
    TFormId::TrgForm,   TFormId::MstpForm,    TFormId::RvSamplForm,  TFormId::TxTimingForm,
    TFormId::Tpic,      TFormId::Scenario,    TFormId::RvMdl,        TFormId::RhoChart,
    TFormId::MakeSceForm};

}  // namespace

// Writes the setup in layers: old sections are erased, then come the form's own section, the
// window of unit 1, the forms of kWriteOrder and last the display windows. The erasing must stay
// ahead of the writers, or it would remove what they have just stored.
void TForm1::WriteMainSettings(IniFile& Ini, const std::string& Info) {
  // Everything but the device sections of the units is written anew.
  for (const std::string& name : Ini.ReadSections()) {
    if (!IsUnitDeviceSection(name, RzSearchCount)) Ini.EraseSection(name);
  }

  ShowBusyForm("Writing system settings...");

  // All keys of the main section share one Protected call: an exception at one key also drops the
  // keys after it, though not the other parts.
  Protected([&] {
    const QRect g = geometry();
    Ini.WriteInteger(kMainSection, "Top", g.top());
    Ini.WriteInteger(kMainSection, "Left", g.left());
    Ini.WriteInteger(kMainSection, "Width", g.width());
    Ini.WriteInteger(kMainSection, "Height", g.height());
    Ini.WriteInteger(kMainSection, "BkgColor", BkgColor);
    Ini.WriteInteger(kMainSection, "PicTyp", PicTyp);
    Ini.WriteInteger(kMainSection, "PicArea", PicArea);
    Ini.WriteString(kMainSection, "UserStpPath", UserStpPath);
    Ini.WriteString(kMainSection, "SaveAsTxtPath", SaveAsTxtPath);
    Ini.WriteString(kMainSection, "SeparForTxtSave", std::string(1, SeparForTxtSave));
    Ini.WriteInteger(kMainSection, "PreTrig", n_pretrg);
    Ini.WriteBool(kMainSection, "SuspOnLow", SuspOnLow);
    // This switch, sbOneShot and miFinishSwp are taken straight from their actions; SuspOnLow is a
    // field, which ReadMainSettings copies to the miSuspend action.
    Ini.WriteBool(kMainSection, "miDdeOn", Checked(*this, "miDdeOn"));
    Ini.WriteInteger(kMainSection, "DdeDelim", DdeDelim);
    Ini.WriteInteger(kMainSection, "DdeWait_ms", DdeWait_ms);
    Ini.WriteBool(kMainSection, "sbOneShot", Checked(*this, "sbOneShot"));
    Ini.WriteBool(kMainSection, "miFinishSwp", Checked(*this, "miFinishSwp"));
    Ini.WriteInteger(kMainSection, "CanHW", CanHW);
    Ini.WriteInteger(kMainSection, "CanSpeed", CanSpeed);
    const TUnitTables& tables = UnitTables();
    // Keys are numbered from 1, like the table index, and written for RzSearchCount units only.
    for (int n = 1; n <= RzSearchCount; ++n) {
      Ini.WriteInteger(kMainSection, "RunStatus" + std::to_string(n), tables.StoredRunStatus[n]);
      Ini.WriteInteger(kMainSection, "SendStatus" + std::to_string(n), tables.StoredSendStatus[n]);
    }
  });

  Protected([&] { RzWinObj().WriteStp(1, Ini, Info); });
  for (TFormId id : kWriteOrder) {
    if (ISetupWindow* w = FormAs<ISetupWindow>(id)) Protected([&] { w->WriteStp(Ini); });
  }
  const std::vector<IDisplayWindow*> displays = DisplayWindows();
  // Each display gets its position in DisplayWindows(), from 0, as its number, so the numbering
  // follows the order of that list.
  for (size_t n = 0; n < displays.size(); ++n) {
    Protected([&] { displays[n]->WriteStp(Ini, static_cast<int32_t>(n)); });
  }

  HideBusyForm();
}

// Restores the form's own section only. A missing key keeps the present value for the geometry and
// several options, but gives a fixed value for others such as PreTrig, DdeWait_ms and CanSpeed, so
// even a sparse file can change settings.
void TForm1::ReadMainSettings(IniFile& Ini) {
  const QRect screen = ScreenRect();
  const QRect g = geometry();
  // The upper bounds for Top and Left keep the window's corner at least 10 pixels inside the
  // screen size: with a height of 1080, a stored Top of 3000 becomes 1070.
  const int top = ClampInt(0, Ini.ReadInteger(kMainSection, "Top", g.top()), screen.height() - 10);
  const int left = ClampInt(0, Ini.ReadInteger(kMainSection, "Left", g.left()), screen.width() - 10);
  const int width =
      ClampInt(400, Ini.ReadInteger(kMainSection, "Width", g.width()), screen.width() - 10);
  const int height =
      ClampInt(350, Ini.ReadInteger(kMainSection, "Height", g.height()), screen.height() - 10);
  setGeometry(left, top, width, height);

  BkgColor = Ini.ReadInteger(kMainSection, "BkgColor", Color());
  SetColor(BkgColor);
  // Limited before the cast to uint8_t: a stored 300 becomes 2, whereas casting first would wrap
  // it to 44.
  PicTyp = static_cast<uint8_t>(ClampInt(0, Ini.ReadInteger(kMainSection, "PicTyp", PicTyp), 2));
  PicArea = static_cast<uint8_t>(ClampInt(0, Ini.ReadInteger(kMainSection, "PicArea", PicArea), 1));
  // The default is UserDir directly followed by the file name, so UserDir must be set before the
  // settings are read.
  UserStpPath = Ini.ReadString(kMainSection, "UserStpPath", UserDir + "1.stp");
  SaveAsTxtPath = Ini.ReadString(kMainSection, "SaveAsTxtPath", UserDir + "1.txt");
  // Any stored text but a single comma means a point, so the field holds one of these two
  // characters after reading.
  SeparForTxtSave = Ini.ReadString(kMainSection, "SeparForTxtSave", ".") == "," ? ',' : '.';
  n_pretrg = ClampInt(0, Ini.ReadInteger(kMainSection, "PreTrig", 0), 20000);
  SuspOnLow = Ini.ReadBool(kMainSection, "SuspOnLow", SuspOnLow);
  SetChecked(*this, "miSuspend", SuspOnLow);
  SetChecked(*this, "miDdeOn", Ini.ReadBool(kMainSection, "miDdeOn", Checked(*this, "miDdeOn")));
  DdeDelim = static_cast<uint8_t>(ClampInt(0, Ini.ReadInteger(kMainSection, "DdeDelim", DdeDelim), 3));
  DdeWait_ms = ClampInt(0, Ini.ReadInteger(kMainSection, "DdeWait_ms", 0), 10000);
  SetChecked(*this, "sbOneShot",
             Ini.ReadBool(kMainSection, "sbOneShot", Checked(*this, "sbOneShot")));
  SetChecked(*this, "miFinishSwp",
             Ini.ReadBool(kMainSection, "miFinishSwp", Checked(*this, "miFinishSwp")));
  CanHW = static_cast<uint8_t>(ClampInt(0, Ini.ReadInteger(kMainSection, "CanHW", 0), 1));
  CanSpeed = Ini.ReadInteger(kMainSection, "CanSpeed", 5);
  TUnitTables& tables = UnitTables();
  // Runs over the whole table, not just the units written: those without a key get 0, which clears
  // values left from an earlier setup.
  for (int n = 1; n <= kMaxUnits; ++n) {
    tables.StoredRunStatus[n] = static_cast<uint8_t>(
        ClampInt(0, Ini.ReadInteger(kMainSection, "RunStatus" + std::to_string(n), 0), 1));
    tables.StoredSendStatus[n] = static_cast<uint8_t>(
        ClampInt(0, Ini.ReadInteger(kMainSection, "SendStatus" + std::to_string(n), 0), 1));
  }
}
