#include <QApplication>

#include "ddeclient/RzDdeFrm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TRzDdeForm form;
  form.show();
  return app.exec();
}
