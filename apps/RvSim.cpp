#include <QApplication>
#include <QMainWindow>

#include "platform/BuildKind.h"

int main(int argc, char** argv) {
  SetBuildKind(BuildKind::Simulation);
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle("RvSim");
  w.show();
  return app.exec();
}
