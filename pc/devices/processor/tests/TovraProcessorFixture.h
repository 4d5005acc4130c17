#pragma once

#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraModels.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/tests/TarixProductFixture.h"
#include "devices/processor/tests/TarixProductLibrary.h"

#include <QString>

#include <gtest/gtest.h>

namespace zok::testing {

// The ids of the demo amplifier's parameters (tests/data/tovra-processor-test-product.xml).
namespace tovraAmp {
constexpr int deviceName = 0;
constexpr int standby = 1;
constexpr int airTemperature = 2;
constexpr int airHumidity = 3;
constexpr int inputCount = 2;
constexpr int outputCount = 4;

struct Input
{
    int base;
    int gain() const { return base; }
    int mute() const { return base + 1; }
    int polarity() const { return base + 2; }
    int bandName() const { return base + 3; }
    int peqGain() const { return base + 4; }
};

inline Input input(int i)
{
    return {4 + 7 * i};
}

struct Output
{
    int base;
    int gain() const { return base; }
    int mute() const { return base + 1; }
    int bridge() const { return base + 2; }
    int loadType() const { return base + 3; }
};

inline Output output(int i)
{
    return {18 + 4 * i};
}

// Tarix addresses on the simulated amplifier.
constexpr int deviceObject = 3;
constexpr int nameMethod = 1;
constexpr int standbyMethod = 2;
inline int inputObject(int i)
{
    return 101 + 100 * i;
}
} // namespace tovraAmp

inline QString tovraAmpProductPath()
{
    return QStringLiteral(TOVRA_TEST_DATA "/tovra-processor-test-product.xml");
}

// A definition of the demo amplifier under the ident, of the acoustic type.
inline bool addTovraAmpProduct(const QString& ident, AcousticType type)
{
    return addTarixProductFile(ident, type, tovraAmpProductPath());
}

// The demo amplifier as the KV72 processor and the three amplifier models, and
// nothing else in the library.
class TovraProcessors : public TarixProductLibrary
{
protected:
    void SetUp() override
    {
        TarixProductLibrary::SetUp();
        ASSERT_TRUE(addTovraAmpProduct(QStringLiteral("KV72"), AcousticType::Processor));
        for (const char* amplifier : {"KVQ7116", "KVQ7120", "KVQ7220"})
            ASSERT_TRUE(addTovraAmpProduct(QLatin1String(amplifier), AcousticType::Amplifier));
    }

    static PParam& parameter(TovraChanMap& channel, int id) { return *channel.param(id)->toPParam(); }
};

} // namespace zok::testing
