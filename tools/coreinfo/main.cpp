#include "core/WorkspaceSettings.h"
#include "juce/JuceMessageBridge.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    zok::JuceMessageBridge bridge;
    std::printf("Settings store: %s\n", qPrintable(WorkspaceSettings::instance()->settings->fileName()));
    WorkspaceSettings::deleteInstance();
    return 0;
}
