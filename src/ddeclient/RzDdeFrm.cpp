/*
 * Builds the client window in code, keeps the state of one DDE conversation and shows each
 * accepted text of the item in labels by position. LinkSet_ means that a service name has been
 * taken, LinkOpen_ that the conversation is connected and advised; the button handlers move
 * between these states and ShowLinkStatus displays them. Incoming text goes from the DdeClient
 * signal to RzDdeClientItemChange, which splits it with Delimiter_ and fills the labels.
 * ReadSettings and FormClose run the same key list in opposite directions, and FormClose does its
 * work once.
 */
#include "ddeclient/RzDdeFrm.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "ddeclient/RzDdeText.h"
#include "platform/DdeClient.h"
#include "platform/DdeLink.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/IniKeys.h"
#include "platform/QtText.h"
#include "platform/VersionInfo.h"

namespace {

constexpr const char* kSection = "RzDde";
// Indexed by a flag as 0 or 1, so the text for false has to stay first, here and in the next
// table.
constexpr const char* kLinkSetText[2] = {"Not set", "Set"};
constexpr const char* kLinkOpenText[2] = {"Closed", "Open"};

// The value labels in the order of the published fields, with their
// captions, units and hints.
struct ValueField {
  const char* name;
  const char* caption;
  const char* unit;
  const char* hint;
};
// Part i of an update goes to kFields[i], so this order must match the published order. A ten-part
// update fills lbStatB to lbTemp and leaves the five motor labels as they were.
constexpr ValueField kFields[15] = {
    {"lbStatB", "StatB", "", "Ruvex Status Byte HST"},
    {"lbErrB", "ErrB", "", "Ruvex Error Byte HER"},
    {"lbFreq", "Freq", "MHz", ""},
    {"lbMag", "Mag", "", ""},
    {"lbArg", "Arg", "Deg", ""},
    {"lbMagD", "MagL", "", ""},
    {"lbArgD", "ArgL", "Deg", ""},
    {"lbPinc", "Pinc", "W", ""},
    {"lbPrefl", "Prefl", "W", ""},
    {"lbTemp", "Temp", "C", ""},
    {"lbM1", "Mot1", "mm", ""},
    {"lbM2", "Mot2", "mm", ""},
    {"lbM3", "Mot3", "mm", ""},
    {"lbMst1", "MSt1", "", ""},
    {"lbMst2", "MSt2", "", ""},
};

// Where each field sits: column block 0 or 1, row.
constexpr int kPlace[15][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {0, 3},
                               {0, 4}, {0, 5}, {1, 4}, {1, 5}, {1, 6}, {0, 6}, {0, 7}};

constexpr int kDesignLeft = 120;
constexpr int kDesignTop = 100;

QLabel* MakeValueLabel(QWidget* parent) {
  auto* l = new QLabel(parent);
  // A QLabel does not paint its own background by default; without this the white set below would
  // not show.
  l->setAutoFillBackground(true);
  QPalette p = l->palette();
  p.setColor(QPalette::Window, Qt::white);
  p.setColor(QPalette::WindowText, Qt::black);
  l->setPalette(p);
  l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Room for a long signed number plus 8 pixels, so that shorter values do not make the fixed-size
  // window change its width at each update.
  l->setMinimumWidth(l->fontMetrics().horizontalAdvance("-00000.000000") + 8);
  return l;
}

// The button ids are the positions in items, counted from 0. The settings file stores these ids
// and the handlers compare against them, so reordering the texts changes the meaning of saved
// settings. The list must not be empty, because button 0 is checked without a test.
QButtonGroup* MakeRadioGroup(QGroupBox* box, std::initializer_list<const char*> items) {
  auto* group = new QButtonGroup(box);
  auto* lay = new QHBoxLayout(box);
  int id = 0;
  for (const char* text : items) {
    auto* b = new QRadioButton(QString::fromLatin1(text), box);
    group->addButton(b, id++);
    lay->addWidget(b);
  }
  group->button(0)->setChecked(true);
  return group;
}

// An index without a button leaves the selection alone. Checking a button from code does not emit
// idClicked, so whatever depends on the choice must be refreshed by the caller.
void SetChecked(QButtonGroup* g, int index) {
  if (QAbstractButton* b = g->button(index)) b->setChecked(true);
}

}  // namespace

// Empty when there is no settings folder; the constructor then creates no IniFile and the window
// works without stored settings.
std::string TRzDdeForm::DefaultIniPath() {
  const std::string base = SettingsBaseDir();
  if (base.empty()) return {};
  return base + SubDirToPath("Orvela\\RzDdeClient") + "RzDde.ini";
}

TRzDdeForm::TRzDdeForm(QWidget* parent, const std::string& iniPath)
    : QMainWindow(parent), Conv_(std::make_unique<DdeClient>()) {
  setObjectName("Form1");
  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* outer = new QHBoxLayout(central);
  auto* left = new QVBoxLayout;
  outer->addLayout(left);

  auto* serverRow = new QHBoxLayout;
  serverRow->addWidget(new QLabel("Server", central));
  cbServer = new QComboBox(central);
  cbServer->setObjectName("cbServer");
  cbServer->setEditable(true);
  cbServer->addItems({"Rx_rs", "Rx_can", "RvSim", "Rv_rs", "Rv_can"});
  cbServer->setCurrentText("RvSim");
  cbServer->setToolTip("Pick or type Server pathname without \".exe\"");
  cbServer->setMinimumContentsLength(16);
  serverRow->addWidget(cbServer, 1);
  left->addLayout(serverRow);

  auto* modes = new QHBoxLayout;
  auto* gbConnect = new QGroupBox("Connect", central);
  rgConnectMode = MakeRadioGroup(gbConnect, {"Man", "Auto"});
  auto* gbDelim = new QGroupBox("Delimiter", central);
  rgDelim = MakeRadioGroup(gbDelim, {"CRLF", "Tab", "Space", ";"});
  modes->addWidget(gbConnect);
  modes->addWidget(gbDelim, 1);
  left->addLayout(modes);

  auto* names = new QHBoxLayout;
  names->addWidget(new QLabel("Topic:", central));
  auto* lbConv = new QLabel(kTopic, central);
  lbConv->setObjectName("lbConv");
  names->addWidget(lbConv);
  names->addSpacing(16);
  names->addWidget(new QLabel("Item:", central));
  auto* lbItem = new QLabel(kItem, central);
  lbItem->setObjectName("lbItem");
  names->addWidget(lbItem);
  names->addStretch(1);
  left->addLayout(names);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setColumnMinimumWidth(3, 14);
  for (int i = 0; i < 15; ++i) {
    const ValueField& f = kFields[i];
    // A block takes four grid columns: caption, value, unit and a gap, which is column 3 with its
    // 14 pixels. For example lbMag has place {1, 0}, so its caption is in column 4, its value in
    // column 5 and its unit in column 6 of row 0.
    const int col = kPlace[i][0] * 4;
    const int row = kPlace[i][1];
    auto* cap = new QLabel(f.caption, central);
    QLabel* val = MakeValueLabel(central);
    // ValueLabel finds the label again by this name, so the names in kFields must stay unique.
    val->setObjectName(f.name);
    if (*f.hint) val->setToolTip(f.hint);
    grid->addWidget(cap, row, col);
    grid->addWidget(val, row, col + 1);
    grid->addWidget(new QLabel(f.unit, central), row, col + 2);
  }
  left->addLayout(grid);

  auto* buttons = new QVBoxLayout;
  bSetLink = new QPushButton("&Set Link", central);
  bOpenLink = new QPushButton("&Open Link", central);
  bCloseLink = new QPushButton("&Close Link", central);
  bClearCounter = new QPushButton("Clear Counter", central);
  bSetLink->setObjectName("bSetLink");
  bOpenLink->setObjectName("bOpenLink");
  bCloseLink->setObjectName("bCloseLink");
  bClearCounter->setObjectName("bClearCounter");
  buttons->addWidget(bSetLink);
  buttons->addWidget(bOpenLink);
  buttons->addWidget(bCloseLink);
  buttons->addStretch(1);
  buttons->addWidget(bClearCounter);
  outer->addLayout(buttons);

  statusBar()->setSizeGripEnabled(false);
  statusBar()->setToolTip("Count of updates");
  for (int i = 0; i < 3; ++i) {
    Panels_[i] = new QLabel(this);
    Panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panels_[i]->setMinimumWidth(Panels_[i]->fontMetrics().horizontalAdvance("Not set") + 16);
    statusBar()->addWidget(Panels_[i], i == 2 ? 1 : 0);
  }

  connect(bSetLink, &QPushButton::clicked, this, [this] { bSetLinkClick(); });
  connect(bOpenLink, &QPushButton::clicked, this, [this] { bOpenLinkClick(); });
  connect(bCloseLink, &QPushButton::clicked, this, [this] { bCloseLinkClick(); });
  connect(bClearCounter, &QPushButton::clicked, this, [this] { bClearCounterClick(); });
  connect(rgDelim, &QButtonGroup::idClicked, this, [this](int) { rgDelimClick(); });
  connect(Conv_.get(), &DdeClient::DataChanged, this,
          [this](const QByteArray& item, const QByteArray& text) {
            // DDE names do not distinguish upper and lower case, so the item is compared the same
            // way.
            if (item.compare(QByteArray(kItem), Qt::CaseInsensitive) == 0)
              RzDdeClientItemChange(text.toStdString());
          });
  connect(Conv_.get(), &DdeClient::Disconnected, this, [this] { ServerGone(); });

  // FormCreate.
  setWindowTitle(QString::fromStdString("Ruvex DDE Client V" + ProgramFileVersion()));
  // The design place comes before ReadSettings, which hands the current position to the key list
  // as its starting value.
  move(kDesignLeft, kDesignTop);
  const std::string path = iniPath.empty() ? DefaultIniPath() : iniPath;
  if (!path.empty()) IniFile_ = std::make_unique<IniFile>(path);
  ReadSettings();
  // Fixed size: as large as the controls need ("single border").
  centralWidget()->layout()->setSizeConstraint(QLayout::SetFixedSize);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  LinkOpen_ = false;
  // The restored radio button was checked from code, which does not run the handler, so Delimiter_
  // is filled here, after the settings have been read.
  rgDelimClick();
  ShowLinkStatus(0);
}

// Defined here because the header only declares IniFile and DdeClient, and the unique_ptr members
// need the complete types to delete them.
TRzDdeForm::~TRzDdeForm() = default;

// One key list for both directions: ReadSettings passes a reader and FormClose a writer. A key
// added here is therefore both read and written, with the same name and limits.
template <class Keys>
void TRzDdeForm::SettingsKeys(Keys& k, int& Top, int& Left) {
  // Kept on the screen.
  int maxTop = inikeys::kNoMax, maxLeft = inikeys::kNoMax, minPos = inikeys::kNoMin;
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QSize sz = s->geometry().size();
    // At least 50 pixels of the window's corner stay on the primary screen: 1920 x 1080 allows
    // Left up to 1870 and Top up to 1030. The lower bound of 0 keeps the range valid on a tiny
    // screen.
    maxTop = std::max(0, sz.height() - 50);
    maxLeft = std::max(0, sz.width() - 50);
    minPos = 0;
  }
  // Presents a button group as an integer property: reading gives the checked id, writing checks
  // the button with that id.
  auto group = [](QButtonGroup* g) {
    return Prop([g] { return g->checkedId(); }, [g](int32_t v) { SetChecked(g, v); });
  };
  k.Int("Top", Top, minPos, maxTop);
  k.Int("Left", Left, minPos, maxLeft);
  k.Str("cbServer.Text", Prop([this] { return ServerText(); },
                              [this](const std::string& v) { cbServer->setCurrentText(ToQ(v)); }));
  k.Int("rgConnectMode.ItemIndex", group(rgConnectMode), 0, 1);
  k.Int("rgDelim.ItemIndex", group(rgDelim), 0, kDdeDelimiterCount - 1);
}

void TRzDdeForm::ReadSettings() {
  if (!IniFile_) return;
  int top = y(), left = x();
  TIniKeyReader r(*IniFile_, kSection);
  SettingsKeys(r, top, left);
  move(left, top);
}

std::string TRzDdeForm::ServerText() const { return FromQ(cbServer->currentText()); }

QString TRzDdeForm::PanelText(int panel) const {
  return panel >= 0 && panel < 3 ? Panels_[panel]->text() : QString();
}

QLabel* TRzDdeForm::ValueLabel(const char* name) const {
  return centralWidget()->findChild<QLabel*>(QString::fromLatin1(name));
}

void TRzDdeForm::ShowLinkStatus(int Count) {
  Panels_[0]->setText(kLinkSetText[LinkSet_ ? 1 : 0]);
  Panels_[1]->setText(kLinkOpenText[LinkOpen_ ? 1 : 0]);
  Panels_[2]->setText(QString::number(Count));
}

// Drops any earlier conversation first. In manual mode success means just that a service name can
// be derived from the text; in automatic mode the conversation must also connect and accept the
// advise request for the item.
bool TRzDdeForm::SetConvLink(const std::string& Service, const std::string& Topic, bool Automatic) {
  try {
    Conv_->Disconnect();
    // A manual conversation only takes the names; an automatic one opens.
    bool ok = !DdeServiceName(Service).empty();
    if (ok && Automatic) ok = Conv_->Connect(Service, Topic) && Conv_->Advise(kItem);
    if (!ok) {
      Conv_->Disconnect();
      ShowMessage("Error occured while setting link with " + ServerText() + " DdeServer");
      return false;
    }
    // Stored only on success. OpenConvLink connects to this name and not to the combo box, so text
    // typed after setting a link has no effect until the link is set again.
    Service_ = Service;
    return true;
  } catch (...) {
    ShowMessage("Exception occurred in SetConvLink procedure");
    return false;
  }
}

// Needs Service_ from a successful SetConvLink. When Connect succeeds but Advise fails, the
// half-made conversation is dropped again. Exceptions end in a message and false, so none leaves
// through the button handler.
bool TRzDdeForm::OpenConvLink() {
  try {
    if (Conv_->Connect(Service_, kTopic) && Conv_->Advise(kItem)) return true;
    Conv_->Disconnect();
    ShowMessage("Error occured while opening link with " + ServerText() + " DdeServer");
    return false;
  } catch (...) {
    ShowMessage("Exception occurred in OpenConvLink procedure");
    return false;
  }
}

void TRzDdeForm::bSetLinkClick() {
  if (LinkOpen_) {
    ShowMessage("Link is open");
    return;
  }
  const bool automatic = rgConnectMode->checkedId() == 1;
  LinkSet_ = SetConvLink(ServerText(), kTopic, automatic);
  // In automatic mode SetConvLink has already connected, so the link counts as open at once; in
  // manual mode it is set but still closed.
  LinkOpen_ = LinkSet_ && automatic;
  ShowLinkStatus(0);
}

void TRzDdeForm::bOpenLinkClick() {
  if (LinkOpen_) {
    ShowMessage("Link is alsready open");
    return;
  }
  // Passes false even when Auto is selected, so that the connection is made once, by OpenConvLink
  // in the next step.
  if (!LinkSet_) LinkSet_ = SetConvLink(ServerText(), kTopic, false);
  // A failed opening leaves LinkSet_ true, so the button can be pressed again without setting the
  // link anew.
  if (LinkSet_) LinkOpen_ = OpenConvLink();
  n_events = 0;
  ShowLinkStatus(0);
}

// Also forgets that the link was set, unlike ServerGone, so the next opening takes the server name
// from the combo box again.
void TRzDdeForm::bCloseLinkClick() {
  Conv_->Disconnect();
  LinkOpen_ = false;
  LinkSet_ = false;
  n_events = 0;
  ShowLinkStatus(0);
}

void TRzDdeForm::bClearCounterClick() {
  n_events = 0;
  ShowLinkStatus(0);
}

// Applies to texts that arrive from now on; values already shown are not split again.
void TRzDdeForm::rgDelimClick() { Delimiter_ = std::string(DdeDelimiter(rgDelim->checkedId())); }

// LinkSet_ and Service_ stay, which lets bOpenLinkClick connect to the same service, and the count
// reached so far remains on display.
void TRzDdeForm::ServerGone() {
  // The control program ended: the link is closed, and Open Link makes it
  // again once the program is back.
  Conv_->Disconnect();
  LinkOpen_ = false;
  ShowLinkStatus(n_events);
}

void TRzDdeForm::RzDdeClientItemChange(const std::string& text) {
  const std::vector<std::string> parts = SplitDdeText(text, Delimiter_);
  // Other part counts change neither the labels nor the counter. Lines split with Tab selected,
  // for example, come out as a single part and are ignored.
  if (parts.size() == 10 || parts.size() == 15) {
    for (size_t i = 0; i < parts.size(); ++i)
      if (QLabel* l = ValueLabel(kFields[i].name)) l->setText(ToQ(parts[i]));
    ++n_events;
  }
  Panels_[2]->setText(QString::number(n_events));
}

// Closed_ makes a second call do nothing, as when closeEvent follows a direct call.
void TRzDdeForm::FormClose() {
  if (Closed_) return;
  Closed_ = true;
  bCloseLinkClick();
  if (!IniFile_) return;
  IniFile& ini = *IniFile_;
  // Has to come before the writer runs, since clearing later would drop the keys just put in.
  ini.Clear();
  int top = y(), left = x();
  TIniKeyWriter w(ini, kSection);
  SettingsKeys(w, top, left);
  const std::string& path = ini.FileName();
  // The folder may not exist yet, so it is made before the file is written. A bare file name has
  // no slash and needs no folder.
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos) MakeDirs(path.substr(0, slash));
  ini.UpdateFile();
  // Ends the life of ini and path above, which refer into this object.
  IniFile_.reset();
}

void TRzDdeForm::closeEvent(QCloseEvent* e) {
  FormClose();
  e->accept();
}
