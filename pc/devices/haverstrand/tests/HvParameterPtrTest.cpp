// The parameter handle: one registration of its listener, on the parameter it points
// at, and defaults once the parameter is gone.
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HvParameter.h"
#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zok {
namespace {

// One parameter for each kind of value the handle converts: a number, a flag and a text.
const char* handleDefinitionText = "<hv><Device><Segment name='ZONE-A'>"
                                   "<Param name='GAIN' type='float' min='-80' max='12' def='0'/>"
                                   "<Param name='MUTE' type='boolean'/>"
                                   "<Param name='NAME' type='string' length='16'/>"
                                   "</Segment></Device></hv>";

class HandleCounter : public ParamChangeListener
{
public:
    // Counts calls whatever the parameter or value, so a listener registered twice would show as 2
    // for a single change.
    void valueChanged(int, const QVariant&) override { ++count; }
    int count = 0;
};

class HvParameterPtrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(definitions.read(QLatin1String(handleDefinitionText)));
        for (const HvPDFParameter* definition : definitions.parameters())
            map->addParameter(definition);
        p = map->getParameter(QStringLiteral("ZONE-A.GAIN"));
        q = map->getParameter(QStringLiteral("ZONE-A.MUTE"));
        ASSERT_TRUE(p && q);
    }

    // How many times the listener hears one change of each parameter.
    std::pair<int, int> registrations()
    {
        listener.count = 0;
        // The new value must differ from the old one, or nobody is notified. The gain starts at 0
        // and grows by 1 with each call; six cases with two calls each bring it to 12, its
        // maximum. One more step would be clamped to 12 and stay silent, so a further case needs a
        // wider range or a reset of the gain.
        p->setFloat(p->value().toFloat() + 1.0f);
        const int onP = listener.count;
        listener.count = 0;
        q->setBool(!q->value().toBool());
        return {onP, listener.count};
    }

    // Declared before the map, which is given pointers to its entries, so that it is destroyed
    // after the map.
    HaverstrandParameterDefinitionFile definitions;
    // Held by pointer so that a test can destroy the map, and the parameters with it, while
    // handles still exist.
    std::unique_ptr<HaverstrandDataMap> map = std::make_unique<HaverstrandDataMap>(nullptr);
    HvParameter* p = nullptr;
    HvParameter* q = nullptr;
    HandleCounter listener;
};

TEST_F(HvParameterPtrTest, KeepsItsListenerOnceOnTheParameterItPointsAt)
{
    struct Case
    {
        const char* what;
        std::function<void(HvParameterPtr&, HvParameter*, HvParameter*, ParamChangeListener*)> steps;
        // Expected calls for one change of the first parameter and one of the second, in that
        // order.
        std::pair<int, int> heard;
    };
    // The extra attach() calls matter: after a reset without a listener or to null they must
    // register nothing, and a second attach() must not register the listener again.
    const Case cases[] = {
        {"reset twice with the same pair", [](auto& h, auto* p, auto*, auto* l) { h.reset(p, l); h.reset(p, l); }, {1, 0}},
        {"reset to another parameter moves it", [](auto& h, auto* p, auto* q, auto* l) { h.reset(p, l); h.reset(q, l); },
         {0, 1}},
        {"reset without a listener", [](auto& h, auto* p, auto*, auto*) { h.reset(p, nullptr); h.attach(); }, {0, 0}},
        {"detach then attach", [](auto& h, auto* p, auto*, auto* l) { h.reset(p, l); h.detach(); h.attach(); h.attach(); },
         {1, 0}},
        {"detach alone", [](auto& h, auto* p, auto*, auto* l) { h.reset(p, l); h.detach(); }, {0, 0}},
        {"reset to null", [](auto& h, auto* p, auto*, auto* l) { h.reset(p, l); h.reset(nullptr, l); h.attach(); },
         {0, 0}},
    };
    // The inner block ends the handle's life before the second count, which must then find the
    // listener on neither parameter.
    for (const Case& c : cases) {
        {
            HvParameterPtr handle;
            c.steps(handle, p, q, &listener);
            EXPECT_EQ(registrations(), c.heard) << c.what;
        }
        EXPECT_EQ(registrations(), std::make_pair(0, 0)) << c.what << ": the destructor takes the listener off";
    }
}

TEST_F(HvParameterPtrTest, ListenerLessResetLeavesTheOthersOfTheParameterAlone)
{
    HandleCounter other;
    p->addListener(&other);
    HvParameterPtr handle(p, &listener);
    // Same parameter, but no listener: the handle must take off its own and leave the one it
    // didn't add.
    handle.reset(p, nullptr);
    p->setFloat(3.0f);
    EXPECT_EQ(other.count, 1);
    EXPECT_EQ(listener.count, 0);
    // The other listener is local and dies before the parameter, so it must be taken off here.
    p->removeListener(&other);
}

TEST_F(HvParameterPtrTest, ReadsTheValueWhileAliveAndDefaultsOnceTheParameterIsGone)
{
    HvParameterPtr gain(p, &listener);
    HvParameterPtr name(map->getParameter(QStringLiteral("ZONE-A.NAME")), &listener);
    p->setFloat(-12.5f);
    name.setValue(QStringLiteral("Hall"));
    EXPECT_EQ(gain.id(), p->id());
    EXPECT_NE(gain.id(), 0);
    EXPECT_FLOAT_EQ(gain.toFloat(1.0f), -12.5f);
    EXPECT_EQ(name.toString(QStringLiteral("none")), QStringLiteral("Hall"));
    HvParameterPtr mute(q, &listener);
    q->setBool(true);
    // A flag read as a number gives 1 for true.
    EXPECT_EQ(mute.toUInt(), 1u);

    // Destroys the parameters under three live handles. From here on p and q dangle and must not
    // be used.
    map.reset();
    for (HvParameterPtr* handle : {&gain, &name, &mute}) {
        EXPECT_FALSE(*handle);
        EXPECT_EQ(handle->get(), nullptr);
        // Both defaults are tried, so a fixed answer or a remembered value would fail one of the
        // two checks.
        EXPECT_TRUE(handle->toBool(true));
        EXPECT_FALSE(handle->toBool(false));
        EXPECT_EQ(handle->toUInt(), 0u);
        EXPECT_EQ(handle->id(), 0);
        EXPECT_FLOAT_EQ(handle->toFloat(7.0f), 7.0f);
        EXPECT_EQ(handle->toString(QStringLiteral("fallback")), QStringLiteral("fallback"));
        // With no parameter left to reach, writing, detaching and attaching must all do nothing.
        handle->setValue(QStringLiteral("Gone"));
        handle->detach();
        handle->attach();
    }
    // The handles' destructors run on dead handles: the address sanitizer sees no
    // read of the freed parameters.
}

} // namespace
} // namespace zok
