// Cascade: the device build's arrangement of the main window, the result
// panel and the tuner setup window.

#include <QMdiArea>

#include "forms/Forms.h"
#include "mainwin/BuildDiffs.h"
#include "mainwin/MainForm.h"
#include "platform/BuildKind.h"

void TForm1::Cascade1Click() {
  if (!IsDeviceBuild()) {
    MdiArea_->cascadeSubWindows();
    return;
  }
  resize(kDeviceMainWidth, kDeviceMainHeight);
  const int top = frameGeometry().top();
  // The client area in screen coordinates.
  const QRect client(mapToGlobal(QPoint(0, 0)), size());
  QWidget* res = Forms().Get(TFormId::RvResForm);
  int left = client.left();
  if (res) {
    const QRect f = res->frameGeometry();
    left = client.right() - f.width() + 1;
    res->move(left, top + 108);
  }
  if (QWidget* tuner = Forms().Get(TFormId::RzTuStpFrm)) tuner->move(left, top + 440);
}
