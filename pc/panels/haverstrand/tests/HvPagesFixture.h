/*
 * Registers two amplifier products from the test definitions, one with presets and one without,
 * and offers a fixture that does this before its first test. The work is done once per process and
 * its result kept, so suites can share it. A test can therefore construct either model once the
 * suite has been set up.
 */
#pragma once

#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/services/HaverstrandPresetLibrary.h"
#include "devices/haverstrand/tests/HvTestProduct.h"
#include "panels/haverstrand/tests/HvDocumentAmplifierFixture.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {

// The pages' amplifier of tests/data as the product KVQ7217 with its package
// presets, and the title strips' one (which has no Dante) as the KVQ7111.
inline bool installPagesProducts()
{
    // The lambda is called on the spot to initialise the static, so it runs on the first call and
    // a failure is remembered.
    static const bool installed = [] {
        const auto definitionOf = [](const char* path) {
            auto file = std::make_shared<HaverstrandParameterDefinitionFile>();
            QFile xml(QString::fromUtf8(path));
            const bool read = xml.open(QIODevice::ReadOnly) && file->read(QString::fromUtf8(xml.readAll()));
            // A null pointer stands for a definition that couldn't be opened or parsed. The caller
            // tests for it before registering anything.
            return read ? file : nullptr;
        };
        auto pages = definitionOf(HV_PAGES_DEFINITION);
        auto strips = definitionOf(HV_TITLE_STRIPS_DEFINITION);
        QFile gz(QStringLiteral(HV_PAGES_PRESETS));
        if (!pages || !strips || !gz.open(QIODevice::ReadOnly))
            return false;
        auto presets = std::make_shared<HaverstrandPresetLibrary>();
        presets->load(gz.readAll(), HvPreset::fromPackage);
        installHaverstrandProduct(QStringLiteral("KVQ7217"), pages, presets);
        installHaverstrandProduct(QStringLiteral("KVQ7111"), strips);
        // An empty library counts as a failure, even though both products are registered by now.
        return !presets->categories().empty();
    }();
    return installed;
}

class HvPagesFixture : public HvDocumentAmplifierFixture
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(installPagesProducts()); }
};

} // namespace zok::testing
