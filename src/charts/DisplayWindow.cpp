#include "charts/DisplayWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

#include "charts/Gdispl.h"
#include "device/RzWin.h"
#include "device/UnitEvents.h"
#include "device/Sweeps.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"

// ---- the fill ----------------------------------------------------------------------------

int32_t Convert(TGDisplForm& Frm, const THresults& Res, double& X, TConvRes& Y) {
  return ConvertMeas(Frm.Dspl->AkeY, Res, Frm.Dspl->YNasob(), Frm.ShowLoad(), X, Y);
}

namespace {

// One decoded measurement appended to the window's traces at index i.
bool AppendMeas(TGDisplForm& Frm, const THresults& Res, int32_t i) {
  if (!Res.je_rz) return false;
  double x = i;
  TConvRes y{};
  TTraces& tr = Frm.Dspl->TracesToDraw;
  const int32_t n = std::min(Convert(Frm, Res, x, y), tr.Count());
  for (int32_t k = 0; k < n; ++k) tr[k].AddXY(x, y[static_cast<size_t>(k)]);
  return n > 0;
}

// A stored record decoded without touching the live tuner state; a rejected
// record gives results without device data.
THresults DecodeStored(const TGDisplForm& Frm, const TOneSweep& Data, int32_t i) {
  THresults res;
  if (Frm.Device && i >= 0 && static_cast<size_t>(i) < Data.Swp.size())
    Frm.Device->DekodMerData(Data.Swp[static_cast<size_t>(i)], res, false);
  return res;
}

int32_t StoredCount(const TOneSweep& Data) {
  return std::min(Data.Count(), static_cast<int32_t>(Data.Swp.size()));
}

}  // namespace

void FillTracesAll(TGDisplForm& Frm, TOneSweep* Data) {
  if (!Frm.Dspl) return;
  TTraces& tr = Frm.Dspl->TracesToDraw;
  tr.Vyprazdni();
  if (Data) {
    const int32_t n = StoredCount(*Data);
    for (int32_t i = 0; i < n; ++i) AppendMeas(Frm, DecodeStored(Frm, *Data, i), i);
  }
  tr.Postup = 0;
}

bool FillTracesOne(TGDisplForm& Frm, TOneSweep& Data, int32_t i) {
  if (!Frm.Dspl || i < 0 || i >= StoredCount(Data)) return false;
  return AppendMeas(Frm, DecodeStored(Frm, Data, i), i);
}

void RegisterDisplay(TGDisplForm& Frm, TRzWin& Rz) {
  Frm.AssignConvAllProc(FillTracesAll);
  Frm.AssignDevice(&Rz);
  Frm.AssignData(&Rz.LastSwp());
  Frm.ConvertAll(Frm, Frm.SrcData);
  Frm.AssignBilinActive([&Rz] { return Rz.BiTr().GetActive(); });
  Frm.SetCaption();
  QObject::connect(&Rz.Events(), &TUnitEvents::BilinTransformChanged, &Frm,
                   [&Frm] { Frm.SetCaption(); });
  Frm.Dspl->Grf->RepaintPanel();
}

// ---- every open window ---------------------------------------------------------------------

namespace {

TGDisplForm* ActiveWindow(IMainWindow& Main) {
  QMdiArea* area = Main.MdiArea();
  if (!area) return nullptr;
  if (QMdiSubWindow* s = area->currentSubWindow())
    if (auto* w = dynamic_cast<TGDisplForm*>(s->widget())) return w;
  return nullptr;
}

}  // namespace

std::vector<TGDisplForm*> TDisplayWindows::All(IMainWindow& Main) {
  std::vector<TGDisplForm*> out;
  for (IDisplayWindow* d : Main.DisplayWindows())
    if (auto* w = dynamic_cast<TGDisplForm*>(d)) out.push_back(w);
  return out;
}

void TDisplayWindows::WriteStp(IMainWindow& Main, IniFile& Ini) {
  int32_t n = 0;
  for (TGDisplForm* w : All(Main)) {
    try {
      w->WriteStp(Ini, n);
    } catch (const std::exception&) {
      // One window's failure does not keep the others from being written.
    }
    ++n;
  }
}

void TDisplayWindows::PastePicture(IMainWindow& Main) {
  if (TGDisplForm* w = ActiveWindow(Main)) w->ClipbToBmp();
}

void TDisplayWindows::CloseAll(IMainWindow& Main) {
  for (TGDisplForm* w : All(Main)) {
    QWidget* frame = w->FrameWidget();
    frame->close();
    // Freed now, so that the windows created next do not meet them.
    if (frame != w) delete frame;
  }
  CreateDfltTraceAttribs();
}

// ---- the main form's side ------------------------------------------------------------------

QWidget* CreateDisplayWindow(IMainWindow& Main, TRzWin& Rz, IniFile* Ini,
                             const std::string& Section) {
  SetDisplSets(Main.OfferedDisplays(), Main.OfferedXaxes());
  if (!Ini) {
    // A new window starts with the settings of the active one.
    if (TGDisplForm* active = ActiveWindow(Main)) {
      active->SaveAllDisplSettings();
      LastDisplKind() = active->Dspl->AkeY;
    } else if (TDisplayWindows::All(Main).empty()) {
      CreateDfltTraceAttribs();
    }
  }
  auto* w = new TGDisplForm();
  QMdiSubWindow* sub = Main.MdiArea()->addSubWindow(w);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->resize(sub->sizeHint());
  sub->show();
  // Never lower or narrower than the window's tool buttons and chart need,
  // whatever a setup file or a tiling asks.
  sub->setMinimumSize(w->minimumSize() + (sub->size() - w->size()));
  if (Ini) w->ReadStp(*Ini, Section);
  RegisterDisplay(*w, Rz);
  return w;
}

namespace {

class TDisplayMaker : public IDisplayMaker {
 public:
  QWidget* CreateDisplay(IMainWindow& Main, IniFile* Ini, const std::string& Section) override {
    return CreateDisplayWindow(Main, Session->Rz, Ini, Section);
  }
  void CloseAll(IMainWindow& Main) override { TDisplayWindows::CloseAll(Main); }
  TUnitSession* Session = nullptr;
};

}  // namespace

void InstallDisplayWindows(TUnitSession& Session) {
  static TDisplayMaker maker;
  maker.Session = &Session;
  Forms().SetLink<IDisplayMaker>(&maker);
  // The main form's creation makes the first new window a Mag chart.
  LastDisplKind() = TDispKind::Mag;
}
