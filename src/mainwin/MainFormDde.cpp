// The main form's live-values server: the server itself, always listening
// while the form exists, the text it publishes, and the rows of the
// "Communication" menu that switch it and set its delimiter and period.

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "device/DdeText.h"
#include "device/UnitSession.h"
#include "forms/Forms.h"
#include "forms/WindowLinks.h"
#include "mainwin/MainForm.h"
#include "platform/DdeLink.h"
#include "platform/DdeServer.h"
#include "platform/Folders.h"
#include "platform/QtText.h"
#include "shared/Format.h"
#include "shared/InputDialogs.h"
#include "shared/Serial232.h"

namespace {

constexpr const char* kDdeTopic = "RuvexDdeTopic";
constexpr const char* kDdeItem = "RuvexDdeItem";

// The four radio items of the delimiter submenu, by their tags.
constexpr const char* kDelimItems[kDdeDelimiterCount] = {"miDdeCrlf", "miDdeTab", "miDdeSpace",
                                                         "miDdeSemicol"};

}  // namespace

std::string TForm1::DdeServiceName() {
  // The running program's file name without extension ("RvSim", "Rv").
  std::string name = ExePath();
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name.empty() ? std::string("RvSim") : name;
}

void TForm1::StartDdeServer() {
  DdeSrv_ = std::make_unique<DdeServer>();
  // Another running copy of the program keeps its own server; this copy
  // then serves no live values.
  if (!DdeSrv_->Start(DdeServiceName(), kDdeTopic, {kDdeItem})) DdeSrv_.reset();
  Forms().SetLink<IDdePublisher>(this);
}

void TForm1::StopDdeServer() {
  if (Forms().Link<IDdePublisher>() == this) Forms().SetLink<IDdePublisher>(nullptr);
  DdeSrv_.reset();
}

std::string TForm1::BuildDdeText() {
  // Numbers take the separator the data log has switched to while it logs.
  const ILogWindow* log = FormAs<ILogWindow>(TFormId::LogForm);
  return ::BuildDdeText(Session(), DdeDelim, log ? log->DecimalSeparator() : '.');
}

void TForm1::SetDdeItemText(const std::string& Text) {
  if (DdeSrv_) DdeSrv_->SetItemText(kDdeItem, Text);
}

std::string TForm1::DdeItemText() const { return DdeSrv_ ? DdeSrv_->ItemText(kDdeItem) : std::string(); }

std::string TForm1::DdeSocketPath() const { return DdeSrv_ ? DdeSrv_->SocketPath() : std::string(); }

void TForm1::CreateDdeMenuRows(QMenu* Commun) {
  QMenu* delim = Commun->addMenu("Delimiter");
  delim->setObjectName("miDdeDelim");
  delim->menuAction()->setObjectName("miDdeDelim");
  auto* group = new QActionGroup(delim);
  group->setExclusive(true);
  for (int tag = 0; tag < kDdeDelimiterCount; ++tag) {
    QAction* a = delim->addAction(ToQ(std::string(DdeDelimiterName(tag))));
    a->setObjectName(kDelimItems[tag]);
    a->setProperty("tag", tag);
    a->setCheckable(true);
    group->addAction(a);
    connect(a, &QAction::triggered, this, [this, tag] { miDdeCrlfClick(tag); });
  }
  connect(delim, &QMenu::aboutToShow, this, [this] { miDdeDelimClick(); });
  QAction* wait = Commun->addAction("DDE Wait");
  wait->setObjectName("miDdeWait");
  connect(wait, &QAction::triggered, this, [this] { miDdeWaitClick(); });
  connect(Commun, &QMenu::aboutToShow, this, [this] { miCommunClick(); });
}

void TForm1::miCommunClick() {
  auto caption = [this](const char* name, const std::string& text) {
    if (QAction* a = Action(name)) a->setText(ToQ(text));
  };
  caption("miComPort", Fmt("&COM Port...  (COM %d)", {Session_.Port().PortNum + 1}));
  caption("miCanBus", "&CAN Bus");
  const QAction* on = Action("miDdeOn");
  const bool ddeOn = on && on->isChecked();
  caption("miDdeOn", std::string("DDE Server  (") + (ddeOn ? "ON" : "OFF") + ")");
  caption("miDdeDelim", "Delimiter  (" + std::string(DdeDelimiterName(DdeDelim)) + ")");
  caption("miDdeWait", Fmt("DDE Wait  (%d ms)", {DdeWait_ms}));
  for (const char* name : {"miDdeDelim", "miDdeWait"})
    if (QAction* a = Action(name)) a->setEnabled(ddeOn);
}

void TForm1::miDdeOnClick() {
  // A checkable item: triggering toggles its check mark. Switching off keeps
  // the item's last text.
  if (QAction* a = Action("miDdeOn")) a->trigger();
}

void TForm1::miDdeDelimClick() {
  for (int tag = 0; tag < kDdeDelimiterCount; ++tag)
    if (QAction* a = Action(kDelimItems[tag])) a->setChecked(tag == DdeDelim);
}

void TForm1::miDdeCrlfClick(int Tag) {
  if (Tag >= 0 && Tag < kDdeDelimiterCount) DdeDelim = static_cast<uint8_t>(Tag);
}

void TForm1::miDdeWaitClick() {
  DdeWait_ms = InputIntInRange("DDE messaging period (ms)", DdeWait_ms, 0, 10000);
}
