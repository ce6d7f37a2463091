// main() of the test programs that need widgets: a real QApplication on the
// offscreen platform unless another one is asked for.

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // A run's log says which platform it was on: the same programs run on
    // offscreen and, for Windows, on the windows plugin too.
    std::fprintf(stderr, "Qt platform plugin: %s\n", qPrintable(QGuiApplication::platformName()));
    return RUN_ALL_TESTS();
}
