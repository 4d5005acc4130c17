#pragma once

#include "resources/Resources.h"

#include <QApplication>

#include <memory>

// The widgets' platform without a display, made once for the whole run by the
// benchmarks that need one.
struct WidgetApplication
{
    WidgetApplication()
    {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            application = std::make_unique<QApplication>(argc, argv);
        initSonoplexisResources();
    }
    std::unique_ptr<QApplication> application;
};
