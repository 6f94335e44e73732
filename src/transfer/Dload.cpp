#include "transfer/Dload.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/IniKeys.h"
#include "platform/QtText.h"
#include "platform/VersionInfo.h"
#include "transfer/XfDbgForm.h"
#include "transfer/XfDlgComPort.h"
#include "transfer/XfHelp.h"

namespace xf {

TDload::TDload(T232& P, QWidget* parent) : QMainWindow(parent), Port(P), ctl_(P, *this) {
  setObjectName("Dload");
  setWindowTitle(ToQ("Ruvex File Transfer/Reinstall V " + ProgramFileVersion()));
  auto* central = new QWidget(this);
  setCentralWidget(central);

  auto button = [this](QWidget* parentW, const char* name, const char* caption) {
    auto* b = new QPushButton(caption, parentW);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  gbReinstall = new QGroupBox("REINSTALLATION", central);
  bInstall = button(gbReinstall, "bInstall", "&Reinstall");
  (new QVBoxLayout(gbReinstall))->addWidget(bInstall);

  gbSend = new QGroupBox("SEND FILES TO RUVEX", central);
  bStopRzSrv = button(gbSend, "bStopRzSrv", "&Stop Ruvex");
  bRunDload = button(gbSend, "bRunDload", "S&end");
  cbMotors = new QCheckBox("Reprogram Motors", gbSend);
  cbMotors->setObjectName("cbMotors");
  auto* sendLay = new QGridLayout(gbSend);
  sendLay->addWidget(bStopRzSrv, 0, 0);
  sendLay->addWidget(bRunDload, 0, 1);
  sendLay->addWidget(cbMotors, 1, 0, 1, 2);

  bComPort = button(central, "bComPort", "&COM Port");
  bRestart = button(central, "bRestart", "R&estart");
  bHelp = button(central, "bHelp", "&Help");
  bClose = button(central, "bClose", "&Close");
  bDbgFrm = button(central, "bDbgFrm", "Show Dbg");
  bChunkSize = button(central, "bChunkSize", "Chunk Size");
  bDbgFrm->setVisible(false);
  bChunkSize->setVisible(false);
  lbWarnSmrtDrv = new QLabel(central);
  lbWarnSmrtDrv->setObjectName("lbWarnSmrtDrv");
  lbWarnSmrtDrv->setVisible(false);

  auto* left = new QVBoxLayout;
  left->addWidget(gbReinstall);
  left->addWidget(gbSend);
  auto* right = new QGridLayout;
  right->addWidget(bComPort, 0, 0);
  right->addWidget(bRestart, 0, 1);
  right->addWidget(bHelp, 1, 0);
  right->addWidget(bClose, 1, 1);
  right->addWidget(bDbgFrm, 2, 0);
  right->addWidget(bChunkSize, 2, 1);
  right->setRowStretch(3, 1);
  auto* lay = new QHBoxLayout(central);
  lay->addLayout(left, 3);
  lay->addLayout(right, 2);

  Panel0 = new QLabel(this);
  Panel0->setMinimumWidth(50);
  Panel1 = new QLabel(this);
  statusBar()->setObjectName("Sbar1");
  statusBar()->addWidget(Panel0);
  statusBar()->addWidget(Panel1, 1);
  statusBar()->setSizeGripEnabled(false);

  setFixedSize(440, kFormHeight);

  // Start-up: the debug window, the framed replies' end byte, the texts.
  dbg_ = new TDbgForm(this);
  Port.EndByte = kMotorReplyCode;
  StoreResultTexts();

  connect(bInstall, &QPushButton::clicked, this, [this] { Run(&TDloadCtl::bInstallClick); });
  connect(bStopRzSrv, &QPushButton::clicked, this, [this] { Run(&TDloadCtl::bStopRzSrvClick); });
  connect(bRunDload, &QPushButton::clicked, this, [this] { Run(&TDloadCtl::bRunDloadClick); });
  connect(bComPort, &QPushButton::clicked, this, [this] { Run(&TDloadCtl::bComPortClick); });
  connect(bRestart, &QPushButton::clicked, this, [this] { Run(&TDloadCtl::bRestartClick); });
  connect(bChunkSize, &QPushButton::clicked, this, [this] { Run(&TDloadCtl::bChunkSizeClick); });
  connect(bHelp, &QPushButton::clicked, this, [] { HelpCommand(kHelpContents, 0); });
  connect(bClose, &QPushButton::clicked, this, [this] { close(); });
  connect(bDbgFrm, &QPushButton::clicked, this, [this] {
    dbg_->show();
    dbg_->raise();
  });
  connect(cbMotors, &QCheckBox::toggled, this, [this](bool on) { ctl_.MotorsChecked = on; });

  ReadSettings();
}

TDload::~TDload() = default;

std::string TDload::IniPath() const { return XfermatDir() + "Xfermat.ini"; }

namespace {

// The window's keys (platform/IniKeys.h), its place kept on the screen.
template <class Keys>
void PlaceKeys(Keys& k, int& Top, int& Left) {
  int minPos = inikeys::kNoMin, maxTop = inikeys::kNoMax, maxLeft = inikeys::kNoMax;
  if (const QScreen* s = QApplication::primaryScreen()) {
    const QRect g = s->availableGeometry();
    minPos = 0;
    maxTop = std::max(0, g.height() - 50);
    maxLeft = std::max(0, g.width() - 50);
  }
  k.Int("Top", Top, minPos, maxTop);
  k.Int("Left", Left, minPos, maxLeft);
}

}  // namespace

void TDload::ReadSettings() {
  IniFile ini(FindFileNoCase(XfermatDir(), "Xfermat.ini"));
  int top = y(), left = x();
  TIniKeyReader r(ini, "Xfermat");
  PlaceKeys(r, top, left);
  move(left, top);
}

void TDload::WriteSettings() {
  MakeDirs(XfermatDir());
  IniFile ini(FindFileNoCase(XfermatDir(), "Xfermat.ini"));
  int top = y(), left = x();
  TIniKeyWriter w(ini, "Xfermat");
  PlaceKeys(w, top, left);
  ini.UpdateFile();
}

void TDload::closeEvent(QCloseEvent* event) {
  if (busy_) {
    // A transfer is under way: the window stays until it has ended.
    event->ignore();
    return;
  }
  WriteSettings();
  if (progress_) progress_->close();
  dbg_->close();
  event->accept();
}

void TDload::Run(void (TDloadCtl::*handler)()) {
  if (busy_) return;
  busy_ = true;
  centralWidget()->setEnabled(false);
  (ctl_.*handler)();
  cbMotors->setChecked(ctl_.MotorsChecked);
  centralWidget()->setEnabled(true);
  busy_ = false;
}

void TDload::SetPanels(const std::string& p0, const std::string& p1) {
  Panel0->setText(ToQ(p0));
  Panel1->setText(ToQ(p1));
  statusBar()->repaint();
}

bool TDload::ShowComPortDialog() {
  TDlgComPort dlg(Port, this);
  dlg.ShowModal();
  return dlg.GetCommunResult();
}

void TDload::DebugLine(const std::string& Line) { dbg_->Zapis(Line); }

void TDload::Pause(int Ms) {
  QElapsedTimer t;
  t.start();
  do {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (Ms > 0) QThread::msleep(static_cast<unsigned long>(std::min<qint64>(10, Ms - t.elapsed() + 1)));
  } while (t.elapsed() < Ms);
}

void TDload::SearchProgress(const std::string& Text, int Step, int Steps) {
  if (!progress_) {
    progress_ = new QProgressDialog(this);
    progress_->setWindowTitle("Stop Ruvex");
    progress_->setCancelButtonText("Cancel");
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(0);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
  }
  progress_->setMaximum(std::max(1, Steps));
  progress_->setValue(std::clamp(Step, 0, std::max(1, Steps)));
  progress_->setLabelText(ToQ(Text));
  progress_->show();
  QApplication::processEvents();
}

bool TDload::SearchCancelled() {
  QApplication::processEvents();
  return progress_ && progress_->wasCanceled();
}

QProgressDialog* TDload::Progress() const { return progress_.data(); }

void TDload::SearchDone() {
  if (progress_) {
    progress_->close();
    progress_->deleteLater();
    progress_ = nullptr;
  }
}

}  // namespace xf
