#pragma once

#include "devices/processor/tests/TarixProductFixture.h"

#include <QFile>
#include <QString>

namespace zok::testing {

// The ids of the demo amplifier's parameters (tests/data/tovra-kv-test-product.xml).
namespace tovraProduct {
constexpr int standby = 0;
constexpr int level = 1;
constexpr int label = 2;
constexpr int serial = 3;
constexpr int lockCode = 4;
constexpr int fanMode = 5;
constexpr int inputCount = 2;
constexpr int idsPerInput = 36;
constexpr int outputCount = 2;
constexpr int idsPerOutput = 6;

// The parameters of input channel i.
struct Input
{
    int base;
    int gain() const { return base; }
    int mute() const { return base + 1; }
    int polarity() const { return base + 2; }
    int delay() const { return base + 3; }
    int meter() const { return base + 4; }
    int aesTrim() const { return base + 5; }
    int routing() const { return base + 6; }
    int sourceName() const { return base + 7; }
    // PEQ band b: gain, frequency, width, then the three hide flags.
    int peqGain(int b) const { return base + 8 + 6 * b; }
    int peqFrequency(int b) const { return peqGain(b) + 1; }
    int peqWidth(int b) const { return peqGain(b) + 2; }
    int peqGainHide(int b) const { return peqGain(b) + 3; }
    int peqFrequencyHide(int b) const { return peqGain(b) + 4; }
    int peqWidthHide(int b) const { return peqGain(b) + 5; }
    int hpfFrequency() const { return base + 20; }
    int hpfType() const { return base + 21; }
    int hpfFrequencyHide() const { return base + 22; }
    int hpfTypeHide() const { return base + 23; }
    // Low shelf s: gain, frequency, slope, enable.
    int shelfGain(int s) const { return base + 24 + 4 * s; }
    int shelfFrequency(int s) const { return shelfGain(s) + 1; }
    int shelfSlope(int s) const { return shelfGain(s) + 2; }
    int shelfEnable(int s) const { return shelfGain(s) + 3; }
};

inline Input input(int i)
{
    return {7 + idsPerInput * i};
}

// The parameters of output channel i.
struct Output
{
    int base;
    int gain() const { return base; }
    int mute() const { return base + 1; }
    int lpfFrequency() const { return base + 2; }
    int lpfType() const { return base + 3; }
    int amplifierGain() const { return base + 4; }
    int bridge() const { return base + 5; }
};

inline Output output(int i)
{
    return {7 + idsPerInput * inputCount + idsPerOutput * i};
}

// Their Tarix addresses.
constexpr int standbyObject = 3;
constexpr int standbyMethod = 1;
constexpr int aesTrimObject = 109;
constexpr int aesTrimMethod = 2;
constexpr int levelObject = 3;
constexpr int levelMethod = 2;
} // namespace tovraProduct

inline QString tovraProductPath()
{
    return QStringLiteral(TOVRA_TEST_DATA "/tovra-kv-test-product.xml");
}

// A definition under the ident with the Tarix parameters of the text, whose tables
// the online device manager builds.
inline bool addTovraDefinition(const QString& ident, const QString& parameters)
{
    return addTarixProduct(ident, std::nullopt, parameters);
}

// The demo amplifier's definition under the ident.
inline bool addTovraProduct(const QString& ident)
{
    QFile file(tovraProductPath());
    return file.open(QIODevice::ReadOnly) && addTovraDefinition(ident, QString::fromUtf8(file.readAll()));
}

} // namespace zok::testing
