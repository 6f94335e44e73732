#include <QApplication>
#include <QMainWindow>

#include "platform/BuildKind.h"

int main(int argc, char** argv) {
  SetBuildKind(BuildKind::Device);
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle("Rv");
  w.show();
  return app.exec();
}
