#pragma once

// What the tests of the Sablink dialog, its pages and the Sablink box share: the demo
// amplifier of tests/data/tovra-sablink-amplifier.xml as the KVQ7116 amplifier (its
// outputs have an amplifier of their own) and as the KV72 processor (they have none),
// an empty Sablink library and amplifier list, and configurations made by hand.
#include "core/WorkspaceSettings.h"
#include "devices/processor/AmplifierSpec.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/processor/services/SablinkFile.h"
#include "devices/processor/tests/TarixProductFixture.h"
#include "devices/processor/tests/TarixProductLibrary.h"
#include "devices/tarix/tests/StubOnlineDevice.h"
#include "panels/tests/EQPanelFixture.h"
#include "panels/tests/SablinkLibraryFixture.h"
#include "panels/tests/TovraPanelsFixture.h"
#include "resources/Resources.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace zok::testing {

inline QString sablinkAmplifierPath()
{
    return QStringLiteral(TOVRA_PANELS_DATA "/tovra-sablink-amplifier.xml");
}

inline SampleSablink sampleWithLegs(const std::string& name, const std::vector<std::string>& legNames)
{
    SampleSablink sample;
    sample.name = name;
    sample.legs.clear();
    for (const std::string& legName : legNames) {
        SampleLeg leg;
        leg.name = legName;
        sample.legs.push_back(leg);
    }
    return sample;
}

// A configuration fed by the input ("A" to "D", "?" for none) with one leg per output
// given (-1 for none).
inline CSablink configuration(const QString& name, const QString& input, const std::vector<int>& outputs,
                              const QString& amplifier = QString())
{
    CSablink record;
    record.name = name;
    record.id = QStringLiteral("S1/") + name + QStringLiteral(".sbk2");
    record.inputLetter = input;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        SablinkLegSetup leg;
        leg.index = int(i);
        leg.legName = QStringLiteral("Leg %1").arg(i + 1);
        leg.outputChannel = outputs[i];
        leg.outputChannel2 = outputs[i];
        leg.ampName = amplifier;
        leg.hasListDist = true;
        leg.listDist = 10.0;
        record.legSetups.push_back(leg);
    }
    return record;
}

inline AmplifierSpec namedAmplifier(const QString& name, double gain = 30.0)
{
    AmplifierSpec amp;
    amp.name = name;
    amp.gain = gain;
    return amp;
}

// An online device that keeps the one-time readings asked of it until answer().
class AskedDevice : public StubOnlineDevice
{
public:
    AskedDevice() : StubOnlineDevice(QStringLiteral("KVQ7116")) {}

    void requestParameter(int id, OnlineDeviceListener* listener) override { asked.insert({listener, id}); }
    void forgetListener(OnlineDeviceListener* listener) override { asked.erase(listener); }
    // Every pending reading of the id gets the value, once.
    void answer(int id, const QVariant& value)
    {
        for (auto it = asked.begin(); it != asked.end();) {
            if (it->second != id) {
                ++it;
                continue;
            }
            OnlineDeviceListener* listener = it->first;
            it = asked.erase(it);
            listener->parameterValue(this, id, value);
        }
    }

    std::multimap<OnlineDeviceListener*, int> asked;
};

class SablinkPanelsTest : public TarixProductLibrary
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        TarixProductLibrary::SetUp();
        ASSERT_TRUE(addTarixProductFile(QStringLiteral("KVQ7116"), AcousticType::Amplifier, sablinkAmplifierPath()));
        ASSERT_TRUE(addTarixProductFile(QStringLiteral("KV72"), AcousticType::Processor, sablinkAmplifierPath()));
        clearLists();
        settings->setValue(QStringLiteral("metric"), true);
        amplifier = std::make_unique<TovraProcessor>(nullptr, QStringLiteral("KVQ7116"));
        processor = std::make_unique<TovraProcessor>(nullptr, QStringLiteral("KV72"));
        ASSERT_TRUE(amplifier->paramMap() && processor->paramMap());
    }

    void TearDown() override
    {
        amplifier.reset();
        processor.reset();
        clearLists();
        TarixProductLibrary::TearDown();
    }

    static void clearLists()
    {
        removeSavedAmplifiers();
        projectAmplifiers().clear();
        QDir(sablinkLibraryPath()).removeRecursively();
    }

    // Sets the channel's parameter whose name ends with the suffix.
    static void setChannel(TovraChanMap* channel, const char* suffix, const QVariant& value)
    {
        const int id = paramId(channel, suffix);
        ASSERT_GE(id, 0) << suffix;
        ASSERT_TRUE(channel->setParam(id, value, ParamManagerI::FromProgram, false)) << suffix;
    }

    std::unique_ptr<TovraProcessor> amplifier;
    std::unique_ptr<TovraProcessor> processor;
};

} // namespace zok::testing
