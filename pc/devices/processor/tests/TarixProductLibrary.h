#pragma once

#include "core/tests/SettingsFixture.h"
#include "definitions/DefinitionLibrary.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/TarixManager.h"
#include "devices/tarix/WEXADiscoveryService.h"

#include <QCoreApplication>

namespace zok::testing {

// A library holding only the products a test adds, and the Tarix layer its
// processors started gone after it.
class TarixProductLibrary : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        DefinitionLibrary::instance()->unload();
    }

    void TearDown() override
    {
        // The processors' device states go through the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OnlineDeviceManager::deleteInstance();
        TarixManager::deleteInstance();
        WEXADiscoveryService::deleteInstance();
        DefinitionLibrary::instance()->unload();
        SettingsFixture::TearDown();
    }
};

} // namespace zok::testing
