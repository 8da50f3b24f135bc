#pragma once
// Windows and fonts need an application object; the offscreen platform does
// without a display. One for every benchmark of the run.
#include <QApplication>

inline void needGui()
{
    static int argc = 1;
    static char name[] = "norvane_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}
