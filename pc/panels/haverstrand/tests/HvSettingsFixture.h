/*
 * Gives the settings page tests an amplifier whose parameters come from a definition file, and
 * records the changes those parameters announce. The products are installed before the first test
 * of a suite, since the data map checked before each test depends on them. Each test then has its
 * own amplifier. A test names the parameters it watches, and their ids gather in a shared list in
 * the order of the notices.
 */
#pragma once

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/tests/HvTestProduct.h"
#include "devices/processor/services/ParamChangeListener.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zok::testing {

// The settings amplifier of tests/data as the product KVQ7217, and the same without
// its Dante interface as the KVQ7111.
inline bool installSettingsProducts()
{
    // The static runs the lambda once per process, so several suites share one installation, and a
    // failure is remembered too.
    static const bool installed = [] {
        QFile xml(QStringLiteral(HV_SETTINGS_DEFINITION));
        if (!xml.open(QIODevice::ReadOnly))
            return false;
        const QString text = QString::fromUtf8(xml.readAll());
        QString withoutDante = text;
        const int dante = withoutDante.indexOf(QLatin1String("<Section name='DANTE'>"));
        const int end = withoutDante.indexOf(QLatin1String("</Section>"), dante);
        if (dante < 0 || end < 0)
            return false;
        // Removes from the opening tag through the 10 characters of the closing one: with dante at
        // 100 and end at 250, that is 160 characters.
        withoutDante.remove(dante, end + int(qstrlen("</Section>")) - dante);
        auto full = std::make_shared<HaverstrandParameterDefinitionFile>();
        auto plain = std::make_shared<HaverstrandParameterDefinitionFile>();
        // Both definitions must read well before either is installed, so a failure here registers
        // neither product.
        if (!full->read(text) || !plain->read(withoutDante))
            return false;
        installHaverstrandProduct(QStringLiteral("KVQ7217"), full);
        installHaverstrandProduct(QStringLiteral("KVQ7111"), plain);
        return true;
    }();
    return installed;
}

// Counts what the parameters it watches tell their listeners.
struct HvSettingsNotices : ParamChangeListener
{
    void valueChanged(int parameterId, const QVariant&) override { ids.push_back(parameterId); }
    std::vector<int> ids;
};

class HvSettingsFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(installSettingsProducts()); }

    void SetUp() override { ASSERT_NE(amplifier->dataMap(), nullptr); }

    // The recorder is declared after the amplifier and so is destroyed before it. The map must
    // forget it while both still exist.
    void TearDown() override { map().forgetListener(&notices); }

    HaverstrandDataMap& map() const { return *amplifier->dataMap(); }
    HvParameter& parameter(const char* name) const
    {
        HvParameter* found = map().getParameter(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // From now on every change of these is counted.
    void watch(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            parameter(name).addListener(&notices);
    }

    std::unique_ptr<AmplifierKVQ7217> amplifier = std::make_unique<AmplifierKVQ7217>(nullptr);
    HvSettingsNotices notices;
};

} // namespace zok::testing
