/*
 * Checks that processors of two amplifier families keep their state through an undo, and that a
 * copy of the model stays cut off from the device of the original. The fixture owns the model, the
 * level calculator and the undo manager; tests add processors by product name and change them
 * through the parameter map or path of their family. One test hands the document to the undo
 * manager and then reads the processors back from the model by position. The other copies the
 * model directly and compares writes to the copy with writes to the live processor.
 */
#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/undo/UndoRedoManager.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/processor/TovraModels.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/tests/EveryFamilyFixture.h"
#include "devices/processor/tests/ScriptedOnlineDevice.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"

#include <QPointF>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {
namespace {

namespace amp = tovraAmp;

const QString trimPath = QStringLiteral("ampli/dir_mode/trim");

// A document of every family under undo, as the main window keeps it.
class ProcessorUndo : public EveryFamily
{
protected:
    void SetUp() override
    {
        EveryFamily::SetUp();
        spl.setModel(&model);
    }

    void TearDown() override
    {
        // The undo manager and the calculator were given pointers to the model, so both let go of
        // it before its processors are cleared and the base fixture tears down.
        undo.setDocument(nullptr, nullptr);
        spl.setModel(nullptr);
        model.processors().clear();
        EveryFamily::TearDown();
    }

    // Null when the product name yields no object of Class; nothing joins the model then, which is
    // why the tests assert the result before using it.
    template <typename Class>
    Class* add(const char* product)
    {
        auto* processor = dynamic_cast<Class*>(createProcessor(QLatin1String(product), &model));
        if (processor)
            model.addProcessor(processor);
        return processor;
    }

    // Positions follow the order of the add calls, so the first processor added is 0. Null if the
    // object there is of another class.
    template <typename Class>
    Class* live(size_t index) const
    {
        return dynamic_cast<Class*>(model.processors().processors().at(index));
    }

    // Declared first and so destroyed last, after the two managers that are pointed at it.
    Model model;
    SplCalcThreadManager spl;
    UndoRedoManager undo;
};

TEST_F(ProcessorUndo, UndoRestoresEveryFamilysParametersChannelsAndViewMetadata)
{
    auto* quembra = add<AmplifierKVQ7126>("KVQ7126");
    auto* tovra = add<AmplifierKVQ7116>("KVQ7116");
    ASSERT_TRUE(quembra && tovra && quembra->dataMap());
    quembra->getParameter(trimPath)->setValue(-6);
    quembra->dataMap()->setChannelSablink(1, std::make_unique<QuembraSablinkRecord>(QStringLiteral("Own"), 77, 2, 1));
    quembra->setViewMetadata(networkPositionKey, QPointF(5, 6));
    ASSERT_TRUE(tovra->paramMap()->input(0)->setParam(amp::input(0).gain(), -4.5f, ParamManagerI::FromProgram, false));
    tovra->setViewMetadata(networkPositionKey, QPointF(7, 8));
    // The values set above form the state that the undo must return to, so the document is handed
    // over after them and before the edits below.
    undo.setDocument(&model, &spl);

    quembra->getParameter(trimPath)->setValue(-12);
    quembra->dataMap()->clearChannelSablink(AudioChannelInfo::input(1).bits);
    ASSERT_TRUE(tovra->paramMap()->input(0)->setParam(amp::input(0).gain(), 0.0f, ParamManagerI::FromProgram, false));
    undo.redo();
    // After this one redo and one undo the trim has gone from -6 to -12 and back to -6, and the
    // gain from -4.5 to 0 and back.
    undo.undo();

    // Fetched anew from the model, so the checks don't depend on the earlier pointers outliving
    // the undo.
    auto* restoredQuembra = live<AmplifierKVQ7126>(0);
    auto* restoredTovra = live<AmplifierKVQ7116>(1);
    ASSERT_TRUE(restoredQuembra && restoredTovra);
    ASSERT_NE(restoredQuembra->dataMap(), nullptr);
    EXPECT_EQ(restoredQuembra->getParameter(trimPath)->value().toInt(), -6);
    const QuembraSablinkRecord* sablink = restoredQuembra->dataMap()->channelSablinkOverride(1);
    ASSERT_NE(sablink, nullptr);
    EXPECT_EQ(sablink->id, 77);
    EXPECT_EQ(sablink->revision, 2);
    EXPECT_EQ(restoredQuembra->viewMetadata(networkPositionKey), QVariant(QPointF(5, 6)));
    QVariant gain;
    ASSERT_TRUE(restoredTovra->paramMap()->input(0)->getParam(amp::input(0).gain(), &gain, ParamManagerI::FromProgram));
    EXPECT_FLOAT_EQ(gain.toFloat(), -4.5f);
    EXPECT_EQ(restoredTovra->viewMetadata(networkPositionKey), QVariant(QPointF(7, 8)));
}

TEST_F(ProcessorUndo, ACopyHeldForUndoLeavesTheLiveDeviceAlone)
{
    model.setCurrent(true);
    auto* tovra = add<ProcessorKV72>("KV72");
    auto* quembra = add<AmplifierKVQ7126>("KVQ7126");
    ASSERT_TRUE(tovra && quembra);
    ScriptedOnlineDevice device;
    tovra->attachOnlineDevice(&device);

    // The copy carries its own processors at the same positions, but is expected to come without
    // the device attached above.
    const Model snapshot(model);
    auto* heldTovra = dynamic_cast<ProcessorKV72*>(snapshot.processors().processors().at(0));
    auto* heldQuembra = dynamic_cast<AmplifierKVQ7126*>(snapshot.processors().processors().at(1));
    ASSERT_TRUE(heldTovra && heldQuembra);
    EXPECT_EQ(heldTovra->onlineDevice(), nullptr);
    EXPECT_TRUE(heldTovra->isOffline());
    EXPECT_TRUE(heldQuembra->isOffline());
    // What the device or its manager announces reaches no held copy.
    heldTovra->updateDeviceBinding();
    heldQuembra->updateDeviceBinding();
    EXPECT_EQ(heldTovra->onlineDevice(), nullptr);
    ASSERT_TRUE(heldTovra->paramMap()->input(0)->setParam(amp::input(0).gain(), -3.0f, ParamManagerI::FromProgram, false));
    EXPECT_TRUE(device.written.isEmpty());
    ASSERT_TRUE(tovra->paramMap()->input(0)->setParam(amp::input(0).gain(), -2.0f, ParamManagerI::FromProgram, false));
    // The same kind of write on the live processor arrives once, which shows that the device was
    // listening while the copy's write left it empty.
    EXPECT_EQ(device.written.size(), 1);
}

} // namespace
} // namespace zok::testing
