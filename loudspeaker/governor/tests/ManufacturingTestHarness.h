#pragma once

#include "governor/Accelerometer.h"
#include "governor/ButtonManager.h"
#include "governor/FrontPanelLeds.h"
#include "governor/I2cInterface.h"
#include "governor/IrdaManager.h"
#include "governor/Main.h"
#include "governor/ManufacturingTest.h"
#include "governor/tests/PortHarness.h"
#include "sim/loudspeaker/SimLoudspeaker.h"

#include <chrono>
#include <memory>
#include <thread>

const uint64_t testerClient = 0x1122334455667788ull;

struct TestAnswer {
    uint8_t flags = 0;
    std::vector<uint32_t> words;
};

// The governor's board tests in the test process, on the simulated board
// under the root and the manual clock; the tester's TEST requests come from
// the Dante module. Shell commands run for real on the system-call worker.
class ManufacturingTestHarness : public PortHarness {
protected:
    void SetUp() override
    {
        PortHarness::SetUp();
        root_.makeFolder("/home/user/LoskGovernorApp/Log");
        fit({sim::SimLoudspeaker::UART_LOW_ADDRESS, sim::SimLoudspeaker::UART_HIGH_ADDRESS});
        MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
        MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
        printedBy([] {
            BM_Init();
            mht_Reset();
        });
    }
    void TearDown() override
    {
        printedBy([] {
            mht_Reset();
            LM_PutInTestMode(0);
            BM_PutInTestMode(0);
        });
        waitForWorker();
        I2CI_Close();
        board_.reset();
        PortHarness::TearDown();
    }

    // The board with the infra-red chips given, its bus opened afresh.
    void fit(const std::vector<uint8_t>& chips)
    {
        I2CI_Close();
        board_.reset();
        board_ = std::make_unique<sim::SimLoudspeaker>(root_.path(), chips);
        ASSERT_TRUE(board_->ready());
        ASSERT_EQ(I2CI_Open(), 0);
        printedBy([] { IRDAMGR_Init(); });
    }

    // One TEST request and the governor's answer to it.
    TestAnswer test(const std::vector<uint32_t>& words)
    {
        sequence_ = uint8_t(sequence_ % 255 + 1);
        feed(&g_PortBrooklyn, frame(CMWRAP_FLAG_REQUEST, testerClient,
                                    mandolinBytes(sequence_, MANDOLIN_MSG_TEST, 0, words)));
        TestAnswer answer;
        int answers = 0;
        // A frame goes out per pass, and a report that waited (a tilt
        // report, say) can go first: the passes run until the answer has
        // left, and two more show that it left once.
        printed_ += printedBy([&] {
            for (int pass = 0, left = 3; pass < 10 && left > 0; ++pass, left -= answers > 0) {
                MAIN_LoopPass();
                for (const Bytes& frame : frames(drain(&g_PortBrooklyn))) {
                    for (const Bytes& message : messages(Bytes(frame.begin() + CMWRAP_HEADER_BYTES, frame.end()))) {
                        if (message[5] == MANDOLIN_MSG_TEST && message[1] == sequence_) {
                            answer = TestAnswer{message[4], payloadOf(message)};
                            ++answers;
                        }
                    }
                }
            }
        });
        EXPECT_EQ(answers, 1);
        return answer;
    }
    // The payload of an accepted request's answer.
    std::vector<uint32_t> words(const std::vector<uint32_t>& request)
    {
        TestAnswer answer = test(request);
        EXPECT_EQ(answer.flags, MANDOLIN_FLAG_REPLY);
        return answer.words;
    }

    // Time passes for the step driver.
    void later(int ms) { printed_ += passAfter(ms); }

    // The worker's command ends in real time, whatever the manual clock says.
    static bool waitForWorker()
    {
        for (int i = 0; i < 1000 && MAIN_SystemCallActive(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !MAIN_SystemCallActive();
    }
    // The next step once the worker is done.
    void nextStep()
    {
        ASSERT_TRUE(waitForWorker());
        later(1);
    }

    static uint32_t floatWord(float value)
    {
        uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        return word;
    }

    std::unique_ptr<sim::SimLoudspeaker> board_;
    std::string printed_;
    uint8_t sequence_ = 0;
};
