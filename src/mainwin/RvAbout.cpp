/*
 * Builds the about box once in its constructor, with empty labels apart from the server caption,
 * and fills the texts later from the session's device object. Each show that the program causes
 * runs showEvent, which calls FormShow before the base class sees the event, so the box opens with
 * current strings. BestServerText decides whether a note about another server version is due, and
 * FormShow asks for it in the device build only.
 */
#include "mainwin/RvAbout.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "device/RzWin.h"
#include "device/UnitSession.h"
#include "platform/BuildKind.h"
#include "platform/QtText.h"

TRvAbt::TRvAbt(TUnitSession& Session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      Session_(Session) {
  setObjectName("RvAbt");
  setWindowTitle("About Vaxilon");
  // The labels can be selected with the mouse, so a user can copy version and path texts out of
  // the box.
  auto label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
  };
  lbPgmName = label("lbPgmName");
  QFont bold = lbPgmName->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  lbPgmName->setFont(bold);
  lbPgmInfo = label("lbPgmInfo");
  lbExeInfo = label("lbExeInfo");
  lbServer = label("lbServer");
  lbServer->setText("RUVEX");
  QFont serverFont = lbServer->font();
  serverFont.setBold(true);
  lbServer->setFont(serverFont);
  lbSrvInfo = label("lbSrvInfo");
  lbBestSrv = label("lbBestSrv");
  imgPgmIco = new QLabel(this);
  imgPgmIco->setObjectName("imgPgmIco");
  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  bOk = new QPushButton("OK", this);
  bOk->setObjectName("bOk");
  bOk->setDefault(true);
  connect(bOk, &QPushButton::clicked, this, [this] { done(1); });

  // Top to bottom: the name, the icon beside the program and file texts,
  // the bevel, the server label beside its texts, OK centred.
  auto* top = new QVBoxLayout(this);
  // The dialog follows the size its layout asks for, so it grows or shrinks when FormShow puts in
  // longer texts or hides lbBestSrv.
  top->setSizeConstraint(QLayout::SetFixedSize);
  top->setContentsMargins(8, 8, 8, 4);
  top->addWidget(lbPgmName);
  // One grid: the icon and the server label share the first column, the
  // program, file and server texts start at one left edge.
  auto* g = new QGridLayout;
  g->setHorizontalSpacing(10);
  g->setVerticalSpacing(0);
  g->setColumnStretch(1, 1);
  // The icon spans rows 0 and 1, beside both the program text and the file text.
  g->addWidget(imgPgmIco, 0, 0, 2, 1, Qt::AlignTop | Qt::AlignHCenter);
  g->addWidget(lbPgmInfo, 0, 1);
  g->addWidget(lbExeInfo, 1, 1);
  g->setRowMinimumHeight(2, 4);
  g->addWidget(Bevel1, 3, 0, 1, 2);
  g->setRowMinimumHeight(4, 7);
  g->addWidget(lbServer, 5, 0, Qt::AlignTop | Qt::AlignLeft);
  g->addWidget(lbSrvInfo, 5, 1);
  g->addWidget(lbBestSrv, 6, 1);
  g->setContentsMargins(0, 7, 0, 0);
  top->addLayout(g);
  auto* ok = new QHBoxLayout;
  ok->addStretch(1);
  ok->addWidget(bOk);
  ok->addStretch(1);
  top->addSpacing(6);
  top->addLayout(ok);
}

TRvAbt::~TRvAbt() = default;

// Only a difference counts, not which number is higher: Best 310 with unit version 312 still gives
// "(Best SW: V310)", while 312 with 312 gives an empty text.
std::string TRvAbt::BestServerText(uint16_t Best, uint16_t SrvVerNum) {
  if (Best == 0 || Best == SrvVerNum) return "";
  return "(Best SW: V" + std::to_string(Best) + ")";
}

void TRvAbt::showEvent(QShowEvent* e) {
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window; they do not fetch the texts again.
  if (!e->spontaneous()) FormShow();
  QDialog::showEvent(e);
}

void TRvAbt::FormShow() {
  const TRzWin& rz = Session_.Rz;
  std::string exePath, exeInfo, title, pgmName, pgmInfo, copyr, srv;
  uint16_t best = 0;
  rz.GetAboutStrings(exePath, exeInfo, title, pgmName, pgmInfo, copyr, srv, best);
  setWindowTitle(ToQ(title));
  lbPgmName->setText(ToQ(pgmName));
  lbPgmInfo->setText(ToQ(pgmInfo));
  lbExeInfo->setText(ToQ("(" + exeInfo + ")"));
  lbSrvInfo->setText(ToQ(srv).replace("\r\n", "\n"));
  lbBestSrv->setText(IsDeviceBuild() ? ToQ(BestServerText(best, rz.SrvVerNum)) : QString());
  // This tests the text set just above, so the order matters. A hidden label takes no room in the
  // grid.
  lbBestSrv->setVisible(!lbBestSrv->text().isEmpty());
  QIcon icon = QApplication::windowIcon();
  // Without an application icon the style's computer icon is used, so the picture is not left
  // blank.
  if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_ComputerIcon);
  imgPgmIco->setPixmap(icon.pixmap(32, 32));
}
