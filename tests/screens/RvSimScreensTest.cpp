// RvSim under an X server of its own: three window arrangements are set up
// through the automatic setup file, and a screenshot of each is written to
// the build folder ("screenshots/") for people to look at. Skipped where
// Xvfb, ImageMagick's import or xwininfo is missing (xdotool, when present,
// raises the tool windows).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <filesystem>
#include <string>
#include <vector>

#include "common/TempHome.h"

namespace fs = std::filesystem;

namespace {

// An X server on a free display number, ended with the test.
class OwnXServer {
 public:
  bool Start() {
    // -displayfd: the server picks a free number and writes it to its stdout.
    server_.start(QStandardPaths::findExecutable("Xvfb"),
                  {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (!server_.waitForStarted(5000)) return false;
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!out.contains('\n') && t.elapsed() < 10000 && server_.state() == QProcess::Running) {
      server_.waitForReadyRead(200);
      out += server_.readAllStandardOutput();
    }
    display_ = ":" + out.trimmed().toStdString();
    return out.contains('\n');
  }
  ~OwnXServer() {
    if (server_.state() != QProcess::NotRunning) {
      server_.terminate();
      if (!server_.waitForFinished(3000)) server_.kill();
      server_.waitForFinished(1000);
    }
  }
  const std::string& Display() const { return display_; }

 private:
  QProcess server_;
  std::string display_;
};

bool HaveTools() {
  for (const char* tool : {"Xvfb", "import", "xwininfo"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) return false;
  return QFileInfo::exists(RVSIM_PATH);
}

QString RunTool(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  p.waitForFinished(10000);
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Windows whose title starts with one of these texts are on the screen.
bool WindowsShown(const QProcessEnvironment& env, const std::vector<std::string>& titles) {
  const QString tree = RunTool("xwininfo", {"-root", "-tree"}, env);
  for (const std::string& t : titles)
    if (!tree.contains(QString::fromStdString("\"" + t))) return false;
  return true;
}

struct Arrangement {
  const char* name;
  const char* setup;                // the automatic setup file, LF ends
  std::vector<std::string> titles;  // top-level windows to wait for, the
                                    // last ones raised in this order
  bool tile = false;                // then Window > Tile Horizontally
};

std::string Crlf(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A display window section.
std::string Display(int n, int kind, int top, int left, int width, int height,
                    const std::string& extra = "") {
  return "[DForm_" + std::to_string(n) + "]\nWindowState=0\nTop=" + std::to_string(top) +
         "\nLeft=" + std::to_string(left) + "\nWidth=" + std::to_string(width) +
         "\nHeight=" + std::to_string(height) + "\nDsplTyp=" + std::to_string(kind) +
         "\nX-axis=" + std::to_string(kind >= 4 && kind <= 7 ? 4 : 3) + "\n" + extra;
}

}  // namespace

TEST(RvSimScreens, ThreeWindowArrangements) {
  if (!HaveTools()) GTEST_SKIP() << "Xvfb, import or xwininfo missing";
  TempHome home;
  OwnXServer x;
  ASSERT_TRUE(x.Start());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", QString::fromStdString(x.Display()));
  env.insert("QT_QPA_PLATFORM", "xcb");

  const std::string shots = RV_SHOTS_DIR;
  fs::create_directories(shots);
  // Four windows, tiled one under the other by the Window menu.
  const std::string fourShort = Display(0, 0, 0, 0, 400, 300) + Display(1, 5, 20, 20, 400, 300) +
                                Display(2, 4, 40, 40, 400, 300) +
                                Display(3, 7, 60, 60, 400, 300);
  // Legends pushed onto the tool buttons, time panels and captions shown.
  const std::string shown = "LgndShow=1\npTimeShow=1\nLgndLeft=5000\nLgndTop=1\npTimeLeft=5000\npTimeTop=1\n";
  const std::string restored =
      Display(0, 4, 0, 0, 330, 900, shown) + "[DForm_0 DepotY_4]\nCapVisible=1\nCapText=Input match, port A\n" +
      Display(1, 6, 0, 340, 520, 420, shown) + "[DForm_1 DepotY_6]\nCapVisible=1\nCapText=Load side\n" +
      Display(2, 1, 430, 340, 900, 300, shown) + "[DForm_2 DepotY_1]\nCapVisible=1\nCapText=Return loss\n";
  const std::string windows = "[TuStpFrm]\nVisible=1\n[Model]\nVisible=1\n";
  const Arrangement arrangements[] = {
      {"first-start", windows.c_str(), {"Vaxilon", "Ruvex Model", "System Info"}},
      {"four-short", fourShort.c_str(), {"Vaxilon"}, true},
      {"restored-panels", restored.c_str(), {"Vaxilon"}},
  };
  for (const Arrangement& a : arrangements) {
    SCOPED_TRACE(a.name);
    const std::string folder = home.Config() + "Orvela/RvSim/";
    fs::remove_all(folder);
    ASSERT_TRUE(WriteFile(folder + "RvSim0.ini", Crlf(a.setup)));
    QProcess rvsim;
    rvsim.setProcessEnvironment(env);
    rvsim.start(RVSIM_PATH, {});
    ASSERT_TRUE(rvsim.waitForStarted(5000));
    QElapsedTimer t;
    t.start();
    bool shownAll = false;
    while (!(shownAll = WindowsShown(env, a.titles)) && t.elapsed() < 60000 &&
           rvsim.state() == QProcess::Running)
      QThread::msleep(100);
    // Without a window manager nothing keeps a tool window above the main
    // window: raise them (xdotool, when there is one).
    if (!QStandardPaths::findExecutable("xdotool").isEmpty())
      for (size_t i = 1; i < a.titles.size(); ++i)
        RunTool("xdotool", {"search", "--name", QString::fromStdString(a.titles[i]), "windowraise"},
                env);
    if (a.tile && !QStandardPaths::findExecutable("xdotool").isEmpty()) {
      RunTool("xdotool", {"search", "--name", "Vaxilon", "windowfocus", "--sync"}, env);
      RunTool("xdotool", {"key", "alt+w"}, env);
      QThread::msleep(300);
      RunTool("xdotool", {"key", "h"}, env);
    }
    // The windows paint once they are mapped.
    QThread::msleep(700);
    // Taken under a name of this run's own, then put in place whole, so that
    // another run writing the same picture never sees half of it.
    const std::string shot = shots + "/" + a.name + ".png";
    const std::string part =
        shots + "/" + a.name + ".part" + std::to_string(QCoreApplication::applicationPid()) + ".png";
    RunTool("import", {"-window", "root", QString::fromStdString(part)}, env);
    const bool taken = fs::exists(part) && fs::file_size(part) > 1000;
    std::error_code ec;
    if (taken) fs::rename(part, shot, ec);
    fs::remove(part, ec);
    rvsim.terminate();
    if (!rvsim.waitForFinished(3000)) rvsim.kill();
    rvsim.waitForFinished(1000);
    EXPECT_TRUE(shownAll);
    EXPECT_TRUE(taken);
  }
}
