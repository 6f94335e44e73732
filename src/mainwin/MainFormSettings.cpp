// The main form's settings: its own section "RuvexForm" and the writing of a
// whole setup, part after part.

#include <QAction>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <exception>

#include "forms/Forms.h"
#include "mainwin/MainForm.h"
#include "device/RzWin.h"
#include "device/UnitSession.h"
#include "device/UnitTables.h"
#include "forms/WindowLinks.h"
#include "platform/AsciiText.h"
#include "platform/IniFile.h"
#include "platform/IniKeys.h"
#include "platform/WindowPlacement.h"
#include "shared/InputDialogs.h"
#include "shared/Numeric.h"
#include "shared/TextFormat.h"

namespace {

constexpr const char* kMainSection = "RuvexForm";

// A device section of one of the units in the device table, by its exact
// name: the display windows' "DForm_11" and the like are not.
bool IsUnitDeviceSection(const std::string& name, int units) {
  for (int n = 1; n <= units && n <= kMaxUnits; ++n)
    if (SameTextAscii(name, RzStpSection(n))) return true;
  return false;
}

// Runs one part's writer; an error of one part does not keep the others
// from being written.
template <typename F>
void Protected(F&& f) {
  try {
    f();
  } catch (const std::exception&) {
  }
}

bool Checked(const TForm1& f, const char* name) {
  const QAction* a = f.Action(name);
  return a && a->isChecked();
}

void SetChecked(const TForm1& f, const char* name, bool on) {
  if (QAction* a = f.Action(name)) a->setChecked(on);
}

// The main window's rectangle as its section keeps it.
struct TFrameRect {
  explicit TFrameRect(const QRect& g)
      : Top(g.top()), Left(g.left()), Width(g.width()), Height(g.height()) {}
  int Top, Left, Width, Height;
};

// The stored run and send states of units 1 .. Units.
template <class Keys>
void UnitStateKeys(Keys& k, TStatusAll& Run, TStatusAll& Send, int Units) {
  for (int n = 1; n <= Units; ++n) {
    k.Int("RunStatus" + std::to_string(n), Run[n], 0, 1, Missing(0));
    k.Int("SendStatus" + std::to_string(n), Send[n], 0, 1, Missing(0));
  }
}

// The keys of the main form's section in the order they are written, with
// their limits (platform/IniKeys.h). The window's rectangle goes through
// frame; the form applies it, its colour and the suspend item after reading.
template <class Keys>
void MainKeys(TForm1& f, Keys& k, TFrameRect& frame) {
  const QRect screen = PrimaryScreenRect();
  k.Int("Top", frame.Top, 0, screen.height() - 10);
  k.Int("Left", frame.Left, 0, screen.width() - 10);
  k.Int("Width", frame.Width, 400, screen.width() - 10);
  k.Int("Height", frame.Height, 350, screen.height() - 10);
  k.Int("BkgColor", f.BkgColor, Missing(f.Color()));
  k.Int("PicTyp", f.PicTyp, 0, 2);
  k.Int("PicArea", f.PicArea, 0, 1);
  k.Str("UserStpPath", f.UserStpPath, Missing(f.UserDir + "1.stp"));
  k.Str("SaveAsTxtPath", f.SaveAsTxtPath, Missing(f.UserDir + "1.txt"));
  // A comma or else a point.
  k.Str("SeparForTxtSave",
        Prop([&] { return std::string(1, f.SeparForTxtSave); },
             [&](const std::string& v) { f.SeparForTxtSave = v == "," ? ',' : '.'; }),
        Missing("."));
  k.Int("PreTrig", f.n_pretrg, 0, 20000, Missing(0));
  k.Bool("SuspOnLow", f.SuspOnLow);
  auto item = [&f](const char* name) {
    return Prop([&f, name] { return Checked(f, name); },
                [&f, name](bool on) { SetChecked(f, name, on); });
  };
  k.Bool("miDdeOn", item("miDdeOn"));
  k.Int("DdeDelim", f.DdeDelim, 0, 3);
  k.Int("DdeWait_ms", f.DdeWait_ms, 0, 10000, Missing(0));
  k.Bool("sbOneShot", item("sbOneShot"));
  k.Bool("miFinishSwp", item("miFinishSwp"));
  k.Int("CanHW", f.CanHW, 0, 1, Missing(0));
  k.Int("CanSpeed", f.CanSpeed, Missing(5));
  // The states of every unit are read; those of the units found are written.
  TUnitTables& tables = f.Session().Tables;
  UnitStateKeys(k, tables.StoredRunStatus, tables.StoredSendStatus,
                k.Reads() ? kMaxUnits : f.RzSearchCount);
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

void TForm1::WriteMainSettings(IniFile& Ini, const std::string& Info) {
  // Everything but the device sections of the units is written anew.
  for (const std::string& name : Ini.ReadSections()) {
    if (!IsUnitDeviceSection(name, RzSearchCount)) Ini.EraseSection(name);
  }

  ShowBusyForm("Writing system settings...");

  Protected([&] {
    TFrameRect frame(geometry());
    TIniKeyWriter w(Ini, kMainSection);
    MainKeys(*this, w, frame);
  });

  Protected([&] { Session_.Rz.WriteStp(1, Ini, Info); });
  for (TFormId id : kWriteOrder) {
    if (ISetupWindow* w = FormAs<ISetupWindow>(id)) Protected([&] { w->WriteStp(Ini); });
  }
  const std::vector<IDisplayWindow*> displays = DisplayWindows();
  for (size_t n = 0; n < displays.size(); ++n) {
    Protected([&] { displays[n]->WriteStp(Ini, static_cast<int32_t>(n)); });
  }

  HideBusyForm();
}

void TForm1::ReadMainSettings(IniFile& Ini) {
  TFrameRect frame(geometry());
  TIniKeyReader r(Ini, kMainSection);
  MainKeys(*this, r, frame);
  setGeometry(frame.Left, frame.Top, frame.Width, frame.Height);
  SetColor(BkgColor);
  SetChecked(*this, "miSuspend", SuspOnLow);
}

void TForm1::ReadStoredStates(const IniFile& Ini, TStatusAll& Run, TStatusAll& Send) {
  TIniKeyReader r(Ini, kMainSection);
  UnitStateKeys(r, Run, Send, kMaxUnits);
}
