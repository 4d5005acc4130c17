/*
 * Supplies what tests of applying a Sablink share: builders for legs and loaded records, a
 * listener that logs node notices, and a fixture with a processor and settings of its own. SetUp
 * moves the settings to a temporary folder, registers the product definition and then creates the
 * processor; TearDown undoes this in an order that keeps the singletons alive until the processor
 * is gone. The static helpers turn a name suffix or key into a parameter id and go on from there
 * to the parameter or through the channel map.
 */
#pragma once

#include "core/BaseNode.h"
#include "core/WorkspaceSettings.h"
#include "devices/processor/Sablink.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraSablinkApplier.h"
#include "devices/processor/services/ProcEnumI.h"
#include "devices/processor/tests/SablinkTestProcessor.h"
#include "devices/processor/tests/TovraTestProduct.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/TarixManager.h"
#include "devices/tarix/WEXADiscoveryService.h"
#include "testing/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zok::testing {

// Counts the notices a node hears.
struct HeardNotices : node::BaseNode::Listener
{
    // One entry per notice in order of arrival, so a test can check both how many came and what
    // each carried.
    void nodeChanged(const node::BaseNode::Notice& notice) override { flags.push_back(notice.flags); }
    std::vector<int> flags;
};

// A file leg with the check word, its limiters off.
inline CSablinkLegTag fileLeg(const std::string& name, float gain = 0.0f, float delay = 0.0f)
{
    CSablinkLegTag leg;
    leg.slot = 0;
    leg.name = name;
    leg.gain = gain;
    leg.delay = delay;
    leg.checkWord = CSablinkLegTag::loadCheckWord;
    return leg;
}

// A record of the file legs, leg i on output outputs[i], fed by the input letter.
inline CSablink sablinkRecord(const std::vector<CSablinkLegTag>& legs, const std::vector<int>& outputs,
                              const QString& letter = QStringLiteral("A"))
{
    CSablink record;
    record.tag.legs = legs;
    record.id = QStringLiteral("Demo/cabinet.sbk2");
    record.revision = QStringLiteral("B");
    record.inputLetter = letter;
    // No file is read here, so the record is marked as loaded by hand.
    record.loaded = true;
    for (std::size_t i = 0; i < legs.size(); ++i) {
        SablinkLegSetup setup;
        setup.index = int(i);
        setup.legName = QString::fromStdString(legs[i].name);
        // Outputs may be fewer than legs: two legs with outputs {3} put leg 0 on output 3 and
        // leave leg 1 at -1, without an output.
        setup.outputChannel = i < outputs.size() ? outputs[i] : -1;
        setup.outputChannel2 = setup.outputChannel;
        setup.ampName = QStringLiteral("Rack");
        setup.ampGainMax = 32.0;
        setup.ampVoltage = 100.0;
        setup.ampImpedance = 8.0;
        record.legSetups.push_back(setup);
    }
    return record;
}

// The demo processor's definition under the KV72 model key, and the settings in a
// folder of the test's own.
class SablinkApplying : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Dropped before the folder changes, so the next use builds the settings anew instead of
        // keeping an instance from an earlier test.
        WorkspaceSettings::deleteInstance();
        keepSettingsIn(folder.path());
        QFile file(sablinkProductPath());
        // A failed assertion in SetUp makes the framework skip the test body but still run
        // TearDown, which copes with a processor that was never created.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(addTovraDefinition(QStringLiteral("KV72"), QString::fromUtf8(file.readAll())));
        processor = std::make_unique<SablinkTestProcessor>();
        ASSERT_TRUE(processor->map);
    }

    void TearDown() override
    {
        // Goes first, so its destructor still runs with the managers and settings in place.
        processor.reset();
        OnlineDeviceManager::deleteInstance();
        TarixManager::deleteInstance();
        WEXADiscoveryService::deleteInstance();
        WorkspaceSettings::deleteInstance();
        // The other tests keep their settings where the program began.
        keepSettingsIn(settingsFolder());
    }

    static void setInternal(bool on) { WorkspaceSettings::instance()->settings->setValue("internal", on); }

    // A missing suffix is reported as a failure but doesn't stop the helper: the lookup goes on
    // with id 0 unless the search wrote another.
    static const PParam& named(const TovraChanMap& channel, const char* name)
    {
        int id = 0;
        EXPECT_TRUE(channel.findParamBySuffix(QLatin1String(name), &id)) << name;
        return channel.params().at(id);
    }
    static PParam& namedForChange(TovraChanMap& channel, const char* name)
    {
        // The cast removes just the const that named() adds, as the channel itself comes in
        // changeable. Edits made this way bypass setParam.
        return *const_cast<PParam*>(&named(channel, name));
    }
    static const PParam& keyed(const TovraChanMap& channel, int key)
    {
        int id = 0;
        EXPECT_TRUE(channel.paramValueById(key, &id)) << key;
        return channel.params().at(id);
    }
    // Takes the value from the parameter itself, whereas read() asks the channel through getParam.
    static float floatOf(const TovraChanMap& channel, const char* name)
    {
        return named(channel, name).value().toFloat();
    }
    static bool flagOf(const TovraChanMap& channel, const char* name) { return named(channel, name).value().toBool(); }
    // Hands back the verdict of setParam unchecked, so a test can expect a refusal as well as a
    // success.
    static bool setNamed(TovraChanMap& channel, const char* name, const QVariant& value)
    {
        return channel.setParam(named(channel, name).id(), value, ParamManagerI::FromProgram, false);
    }
    static QVariant read(const TovraChanMap& channel, const char* name)
    {
        QVariant value;
        EXPECT_TRUE(channel.getParam(named(channel, name).id(), &value, ParamManagerI::FromProgram));
        return value;
    }
    // The filter type code an enumerated type parameter holds.
    static int typeCodeOf(const TovraChanMap& channel, const char* name)
    {
        const PParam& type = named(channel, name);
        QVariant code;
        // The parameter's value is an index into its enumeration, and the code is the entry found
        // there. Without an enumeration the second call is skipped, the check fails and the result
        // is 0.
        EXPECT_TRUE(type.enumeration() && type.enumeration()->valueAt(int(type.value().toUInt()), code));
        return code.toInt();
    }
    // The key searched for carries the kind alone, its other two fields being 0; the complete key
    // comes back through the last argument.
    static eq_data::FilterT filterKey(TovraChanMap& channel, std::uint8_t kind, int n = 0)
    {
        eq_data::FilterT key;
        EXPECT_TRUE(channel.eqData()->findFilterKey(eq_data::FilterT(kind, 0, 0), n, &key));
        return key;
    }

    TovraSablinkApplier applier(TovraSablinkApplier::SavedStates states = {})
    {
        return TovraSablinkApplier(*processor, std::move(states));
    }

    // Deleted with the fixture object, after TearDown has pointed the settings elsewhere.
    QTemporaryDir folder;
    std::unique_ptr<SablinkTestProcessor> processor;
};

} // namespace zok::testing
