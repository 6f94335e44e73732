/*
 * Lets fuzz targets enter themselves in a shared table before main runs, and gives them common
 * help for widgets, text and failed checks.
 */
#include "FuzzTarget.h"

#include <QApplication>
#include <map>
#include <string>

#include "FuzzSupport.h"

namespace rvfuzz {

std::map<std::string, TargetFn>& Targets() {
  // Made on first use, so targets can register during static initialisation in any order.
  static std::map<std::string, TargetFn> t;
  return t;
}

bool Register(const char* name, TargetFn fn) {
  Targets()[name] = fn;
  return true;
}

void EnsureWidgetApplication() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps referring to argc and argv, so they must outlive this call.
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives as long as the process
}

std::string WithLfEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // Skips the LF of a CR LF pair, which would otherwise count as two line ends.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "fuzz property broken: %s (%s:%d)\n", what, file, line);
  std::abort();
}

}  // namespace rvfuzz
