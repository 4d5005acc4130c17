#pragma once

#include "core/WorkspaceSettings.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

// Every test starts with an empty settings store in the test program's own folder.
class SettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WorkspaceSettings::deleteInstance();
        QDir(zok::testing::settingsFolder() + "/user").removeRecursively();
        settings = WorkspaceSettings::instance()->settings;
        // A store another test wrote stays cached in the process after its file is gone.
        settings->clear();
    }

    void TearDown() override { WorkspaceSettings::deleteInstance(); }

    QSettings* settings = nullptr;
};
