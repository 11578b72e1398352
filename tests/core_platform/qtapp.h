// The widget tests of the platform layer need one QApplication; it lives for the whole test program.
#pragma once
#include <QApplication>

namespace testsupport {

inline void EnsureQApplication() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "platform_qt_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

}  // namespace testsupport
