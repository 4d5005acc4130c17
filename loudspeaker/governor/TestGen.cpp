#include "governor/TestGen.h"

#include "governor/MainLoop.h"
#include "governor/MandolinSend.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"

namespace {

MandolinContext testgen_context;
uint32_t testgen_payload[MANDOLIN_PAYLOAD_BUFFER_WORDS];
MandolinMsg testgen_message;

// Word 0 is the id; each later word carries two consecutive 16-bit values.
void testgen_Build(const TestGenRecord* generator)
{
    testgen_payload[0] = TESTGEN_MSG_ID;
    uint32_t value = uint32_t(generator->counter);
    for (int32_t i = 0; i < generator->wordCount; ++i) {
        uint32_t high = value & TESTGEN_COUNTER_MASK;
        uint32_t low = (value + 1) & TESTGEN_COUNTER_MASK;
        testgen_payload[i + 1] = high << 16 | low;
        value += 2;
    }
    testgen_message = MandolinMsg{};
    testgen_message.id = TESTGEN_MSG_ID;
    testgen_message.sequence = 0;
    testgen_message.flags = generator->noAnswer ? MANDOLIN_FLAG_NO_REPLY : 0;
    testgen_message.length = uint16_t(generator->wordCount + 1);
    testgen_message.payload = testgen_payload;
}

} // namespace

int TESTGEN_Init(int value)
{
    testgen_context = MandolinContext{};
    return value;
}

void TESTGEN_Setup(PortDesc* port, int32_t intervalMs, int32_t wordCount, int32_t counter, int32_t limit,
                   int32_t noAnswer)
{
    if (!port)
        return;
    if (wordCount < 0)
        wordCount = 0;
    if (wordCount > TESTGEN_WORDS_MAX)
        wordCount = TESTGEN_WORDS_MAX;
    TestGenRecord& generator = port->testGen;
    generator.timeLeft = 0;
    generator.interval = intervalMs;
    generator.sent = 0;
    generator.limit = limit;
    generator.counter = counter & TESTGEN_COUNTER_MASK;
    generator.wordCount = wordCount;
    generator.noAnswer = noAnswer;
}

int TESTGEN_ProcessMSec(PortDesc* port, int elapsedMs)
{
    if (!port || port->active == 0)
        return -1;
    TestGenRecord& generator = port->testGen;
    if (generator.interval <= 0)
        return -1;
    if (generator.sent >= generator.limit) {
        generator.interval = 0;
        return generator.sent;
    }
    generator.timeLeft -= elapsedMs;
    if (generator.timeLeft > 0)
        return generator.sent;
    if (port->testQueued > 0) {
        // Only this try comes sooner; the stream keeps its own interval.
        generator.timeLeft = TESTGEN_CONGESTED_RETRY_MS;
        return generator.sent;
    }
    testgen_Build(&generator);
    testgen_context.portType = port->portType;
    testgen_context.portIndex = port->portIndex;
    testgen_context.message = &testgen_message;
    if (MANDOLIN_ForwardMsg(&testgen_context, 0, 0)) {
        generator.counter = (generator.counter + 2 * generator.wordCount) & TESTGEN_COUNTER_MASK;
        ++generator.sent;
        generator.timeLeft = generator.interval;
    } else {
        generator.timeLeft = generator.interval / 2;
    }
    return generator.sent;
}

int TESTGEN_NextDueMs(PortDesc* port)
{
    if (!port || port->active == 0 || port->testGen.interval <= 0)
        return MAIN_DUE_NEVER;
    // A finished stream is switched off on its next pass.
    if (port->testGen.sent >= port->testGen.limit)
        return MAIN_DUE_NOW;
    return MAIN_DueAfter(port->testGen.timeLeft);
}
