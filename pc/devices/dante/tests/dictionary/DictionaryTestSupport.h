#pragma once

#include "devices/dante/tests/dictionary/ProductPackageSupport.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace zok::dictionarytest {

// The demo packages of the fixture script, written into the library's folder.
inline void writeDemoPackages()
{
    QProcess script;
    script.start("python3", {DEMO_DEFINITIONS_SCRIPT, dataFolder()});
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
}

} // namespace zok::dictionarytest
