/*
 * Sets up a simulated amplifier inside a document so that panel tests can drive real parameters. A
 * test calls build() first: it refills the shared DefinitionLibrary from the definition text and
 * then creates the processor, whose data map map() and member() hand out. Both accessors
 * dereference the amplifier, so they need a build() that succeeded. The library and
 * screenLogicalDpi outlive a single test, which is why TearDown resets them.
 */
#pragma once

#include "core/ShellState.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/QuembraParameterDefinitionFile.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/quembra/tests/QuembraFixtureDefinition.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/Model.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace zok::quembra_panels_test {

inline QString fixtureText()
{
    QFile file(QStringLiteral(SIM_QUEMBRA_DEFINITION));
    // A file that can't be opened gives an empty string, which installDefinition() refuses, so
    // build() reports the failure.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The simulated amplifier's definition, changed by the test where it says so, as
// the definition of the product "KVQ7126".
inline bool installDefinition(const QString& text)
{
    auto parameters = std::make_shared<QuembraParameterDefinitionFile>();
    if (text.isEmpty() || !parameters->read(text))
        return false;
    ZokDefinitionFile product = quembra_test::quembraTestProduct(parameters);
    DefinitionLibrary::instance()->addDefinition(product);
    return true;
}

// An amplifier of the definition in a document, which owns it; the screen DPI is put
// back after each test.
class QuembraPanels : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // No event loop runs after the test body, so objects released with deleteLater() are
        // destroyed here, before the definitions are unloaded.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DefinitionLibrary::instance()->unload();
        screenLogicalDpi = savedDpi;
    }

    void build(const QString& text = fixtureText())
    {
        DefinitionLibrary::instance()->unload();
        ASSERT_TRUE(installDefinition(text));
        amplifier = new AmplifierKVQ7126("KVQ7126", &document);
        document.addProcessor(amplifier);
        ASSERT_TRUE(amplifier->dataMap());
    }

    QuembraDataMap& map() { return *amplifier->dataMap(); }
    QuembraParameter& member(const QString& path)
    {
        QuembraParameter* found = map().findParameter(path);
        EXPECT_TRUE(found) << path.toStdString();
        static QuembraParameter none(nullptr, nullptr);
        return found ? *found : none;
    }

    // Read when the fixture object is constructed, so it holds the value from before the test body
    // changes it.
    const int savedDpi = screenLogicalDpi;
    Model document;
    AmplifierKVQ7126* amplifier = nullptr;
};

} // namespace zok::quembra_panels_test
