/*
 * Records what a parameter listener is told and builds parameter maps from two registered product
 * definitions. SetUp adds the definitions first, since build() finds its product by key. A test
 * then changes the map and reads the result from its parameters, its equalizers or a HeardValues.
 * TearDown deletes the process-wide managers so that the next test starts without their state.
 */
#pragma once

#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraMapBuilders.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "devices/processor/tests/TovraTestProduct.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/TarixManager.h"
#include "devices/tarix/WEXADiscoveryService.h"

#include <QPair>
#include <QStringList>
#include <QVector>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {

// What a parameter listener hears.
class HeardValues : public ParamChangeListener
{
public:
    explicit HeardValues(bool raw = false) : raw(raw) {}

    void valueChanged(int id, const QVariant& value) override { values.append({id, value}); }
    // Hidden and enabled changes share one list, so an entry tells the id and the new state but
    // not which of the two flags moved.
    void hiddenChanged(int id, bool hidden) override { flags.append({id, hidden}); }
    void enabledChanged(int id, bool enabled) override { flags.append({id, enabled}); }
    void rangeChanged(int id, const QVariant&, const QVariant&) override { ranges.append(id); }
    bool wantsRawValues() const override { return raw; }

    int count(int id) const
    {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise: with the ids 3, 5, 3 heard, count(3)
        // is 2.
        for (const auto& heard : values)
            n += heard.first == id;
        return n;
    }

    bool raw;
    QVector<QPair<int, QVariant>> values;
    QVector<QPair<int, bool>> flags;
    QVector<int> ranges;
};

inline QStringList childTags(const juce::XmlElement& element)
{
    QStringList tags;
    for (const auto* child : element.getChildIterator())
        tags << QString::fromUtf8(child->getTagName().toRawUTF8());
    return tags;
}

// The demo amplifier's definition under the KV and ZPT72 model keys. The maps a test
// builds go before the tables they point into.
class TovraMaps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(addTovraProduct(QStringLiteral("KV72")));
        ASSERT_TRUE(addTovraProduct(QStringLiteral("ZPT72")));
    }

    void TearDown() override
    {
        OnlineDeviceManager::deleteInstance();
        TarixManager::deleteInstance();
        WEXADiscoveryService::deleteInstance();
    }

    static std::unique_ptr<TovraParamMap> build(const char* key)
    {
        return std::unique_ptr<TovraParamMap>(createParamMap(QString::fromLatin1(key)));
    }

    static const PParam& parameter(const TovraChanMap& channel, int id) { return channel.params().at(id); }

    static EQData& eq(TovraChanMap& channel) { return *channel.eqData(); }

    // The key the channel's equalizer gives its n-th band of the kind.
    static eq_data::FilterT bandKey(TovraChanMap& channel, uint8_t kind, int n)
    {
        eq_data::FilterT key;
        // EXPECT and not ASSERT, as a fatal assertion can't return from a function with a result;
        // a failed lookup marks the test failed and still hands back key.
        EXPECT_TRUE(eq(channel).findFilterKey(eq_data::FilterT(kind, 0, 0), n, &key));
        return key;
    }
};

} // namespace zok::testing
