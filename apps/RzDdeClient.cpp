/*
 * Shows the DDE client form, setting number handling and style before building it.
 */
#include <QApplication>

#include "ddeclient/RzDdeFrm.h"
#include "platform/NumberLocale.h"
#include "platform/VisualStyle.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  UseLocaleFreeNumbers();
  ApplyVisualStyle("Slate Classico");
  TRzDdeForm form;
  form.show();
  return app.exec();
}
