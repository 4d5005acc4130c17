#pragma once

#include "governor/Main.h"
#include "governor/ParamStore.h"
#include "governor/UpgradeManager.h"
#include "governor/tests/ParameterHarness.h"

#include <vector>

// The parameter ports with a freshly made store and no upgrade, so that
// only what a test sends produces traffic.
class LinkedPorts : public ParameterHarness {
protected:
    // A request of the governor's own leaves some passes after the answer
    // that prompted it.
    LinkedPorts() { passes_ = 8; }

    void SetUp() override
    {
        ParameterHarness::SetUp();
        printedBy([] {
            PRM_Init();
            PRM_CurrentStateRead();
            UPM_Init();
        });
    }
    void TearDown() override
    {
        printedBy([] {
            UPM_EndTransfer(nullptr);
            UPM_Init();
        });
        MAIN_ExclusiveOwnerSet(nullptr);
        ParameterHarness::TearDown();
    }


    // The frame of one answer to the client, or of a request of the
    // governor's own, which carries no client.
    static Bytes toClient(uint8_t sequence, uint8_t id, uint8_t flags, const std::vector<uint32_t>& words = {})
    {
        if (flags & MANDOLIN_FLAG_REPLY)
            return answer(sequence, id, flags, words);
        return frame(CMWRAP_FLAG_REQUEST, 0, mandolinBytes(sequence, id, flags, words));
    }
};
