#pragma once

// Window tests on a desktop of a common size: the offscreen platform's own
// screen is 800 x 800, smaller than the window's design. With the offscreen
// platform, the tests get two screens: "desktop" (1600 x 1000, primary) and
// "small" (800 x 500, to its right; what a 1600 x 1000 screen is at 2x).
// Use instead of QTEST_MAIN.

#include <QApplication>
#include <QtTest>

#define ZUN_TEST_MAIN_WITH_SCREENS(TestClass)                                        \
  int main(int argc, char** argv) {                                                  \
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")                                   \
      qputenv("QT_QPA_PLATFORM",                                                     \
              "offscreen:configfile=" ZUN_TEST_SOURCE_DIR "/fixtures/screens.json"); \
    QApplication app(argc, argv);                                                    \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                         \
    TestClass test;                                                                  \
    QTEST_SET_MAIN_SOURCE_PATH                                                       \
    return QTest::qExec(&test, argc, argv);                                          \
  }
