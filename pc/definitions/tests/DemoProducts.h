#pragma once

#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"

#include <QDir>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace zok::testing {

// The demo amplifier of four inputs and four outputs.
inline const QString demoTovraAmplifier = QStringLiteral("KVQ7120");

inline QString demoProductsFolder()
{
    return QString::fromStdString(settingsDirectory().getFullPathName().toStdString());
}

// The demo library's packages in the settings folder, where the definition library
// that is made next loads them from.
inline void writeDemoProducts()
{
    DefinitionLibrary::deleteInstance();
    QProcess script;
    script.start(QStringLiteral("python3"), {QStringLiteral(DEMO_DEFINITIONS_SCRIPT), demoProductsFolder()});
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    ASSERT_TRUE(DefinitionLibrary::instance()->findByIdent(demoTovraAmplifier));
}

inline void removeDemoProducts()
{
    DefinitionLibrary::deleteInstance();
    QDir folder(demoProductsFolder());
    for (const QString& file : folder.entryList({QStringLiteral("*.zokdf")}, QDir::Files))
        folder.remove(file);
}

} // namespace zok::testing
