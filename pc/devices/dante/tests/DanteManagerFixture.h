#pragma once

#include "conmon/ConMonClientInternal.h"
#include "core/tests/SettingsFixture.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerPrivate.h"

namespace zok::dantetest {

// The process-wide manager, fresh for every test and deleted after it, with
// one listener of the test's kind registered.
template <typename Listener>
class DanteManagerFixture : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        manager = DanteManager::instance();
        worker = manager->worker();
        manager->addListener(&listener);
    }

    void TearDown() override
    {
        cmc_free_queues(&worker->context);
        manager->removeListener(&listener);
        delete manager;
        SettingsFixture::TearDown();
    }

    // The ConMon context takes records as the running module's does, so
    // tests read what would be sent from its queue.
    void acceptRecords() { __atomic_store_n(&worker->context.running, 1u, __ATOMIC_RELEASE); }

    DanteManager* manager = nullptr;
    DanteManager::PrivateImpl* worker = nullptr;
    Listener listener;
};

} // namespace zok::dantetest
