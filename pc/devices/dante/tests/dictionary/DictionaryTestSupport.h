#pragma once

#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"

#include <QDir>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace zok::dictionarytest {

// The folder the definition library loads its packages from.
inline QString dataFolder()
{
    return QString::fromStdString(settingsDirectory().getFullPathName().toStdString());
}

// No library, and no package in its folder.
inline void clearLibrary()
{
    DefinitionLibrary::deleteInstance();
    QDir data(dataFolder());
    for (const QString& file : data.entryList({"*.zokdf"}, QDir::Files))
        data.remove(file);
}

// The demo packages of the fixture script, written into the library's folder.
inline void writeDemoPackages()
{
    QProcess script;
    script.start("python3", {DEMO_DEFINITIONS_SCRIPT, dataFolder()});
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
}

} // namespace zok::dictionarytest
