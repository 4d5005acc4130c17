/*
 * Prepares two Haverstrand products for tests from a single XML definition, one with its Dante
 * segment and one with that segment cut out as text. A suite whose fixture derives from the one
 * here installs both before its first test, and stops there if the definition cannot be opened,
 * cut or read.
 */
#pragma once

#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/tests/HvTestProduct.h"
#include "panels/haverstrand/tests/HvDocumentAmplifierFixture.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {

// The input page's amplifier of tests/data as the product KVQ7217, and the same
// amplifier without its Dante interface as the KVQ7111.
inline bool installInputPageProducts()
{
    static const bool installed = [] {
        QFile xml(QStringLiteral(HV_INPUT_PAGE_DEFINITION));
        if (!xml.open(QIODevice::ReadOnly))
            return false;
        const QString text = QString::fromUtf8(xml.readAll());
        const int system = text.indexOf(QLatin1String(" <Segment name='SYSTEM'>"));
        const int zone = text.indexOf(QLatin1String(" <Segment name='ZONE'>"));
        if (system < 0 || zone < system)
            return false;
        // The cut runs from SYSTEM up to, but not including, ZONE, so ZONE has to follow SYSTEM:
        // with SYSTEM at 100 and ZONE at 350, 250 characters go.
        QString withoutDante = text;
        withoutDante.remove(system, zone - system);
        auto dante = std::make_shared<HaverstrandParameterDefinitionFile>();
        auto plain = std::make_shared<HaverstrandParameterDefinitionFile>();
        if (!dante->read(text) || !plain->read(withoutDante))
            return false;
        installHaverstrandProduct(QStringLiteral("KVQ7217"), dante);
        installHaverstrandProduct(QStringLiteral("KVQ7111"), plain);
        return true;
    }();
    return installed;
}

class HvInputPageFixture : public HvDocumentAmplifierFixture
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(installInputPageProducts()); }
};

} // namespace zok::testing
