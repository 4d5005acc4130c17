/*
 * Gives each test a fresh product catalogue and short ways to get at its speakers. Setup loads the
 * settings first and then fills the shared DefinitionLibrary from SpeakerProducts, and teardown
 * runs in reverse. Tests build a speaker alone or in an array, then read its parameters by name
 * through the helpers.
 */
#pragma once

#include "core/tests/SettingsFixture.h"
#include "definitions/DefinitionLibrary.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Speaker.h"
#include "model/SpeakerParameters.h"
#include "model/tests/SpeakerProducts.h"

#include <initializer_list>
#include <memory>

namespace zok::testing {

class SpeakerFixture : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        SpeakerProducts::addAll();
    }

    void TearDown() override
    {
        // The library is a singleton, so products left in it would still be there for the next
        // test.
        DefinitionLibrary::deleteInstance();
        SettingsFixture::TearDown();
    }

    // An item of the product outside any array, with its speaker.
    std::unique_ptr<LineArrayItem> looseItem(const char* product)
    {
        auto item = std::make_unique<LineArrayItem>(nullptr, QLatin1String(product));
        EXPECT_NE(item->speaker(), nullptr) << product;
        return item;
    }

    // Appends an item of the product and gives its speaker.
    static Speaker* append(LineArray& array, const char* product)
    {
        // Index -1 puts the new item last, which is why the speaker is read from back().
        EXPECT_TRUE(array.addItemForProduct(QLatin1String(product), -1, false, false)) << product;
        return array.items().empty() ? nullptr : array.items().back()->speaker();
    }

    // The value of a device parameter, -1 when the set lacks it.
    static int parameterValue(const Speaker& speaker, const char* name)
    {
        // The result cannot tell a missing parameter from one that holds -1.
        Param param;
        return speaker.speakerParameterByName(QLatin1String(name), param) ? param.toInt() : -1;
    }

    // The pointer leads into the speaker's own set, so it shows later changes. The speaker must
    // have a set: parameters() is null for "PLAIN".
    static const SpeakerParameters::Entry* entryNamed(const Speaker& speaker, const char* name)
    {
        for (const SpeakerParameters::Group& group : speaker.parameters()->groups())
            for (const SpeakerParameters::Entry& entry : group.entries)
                if (entry.name == QLatin1String(name))
                    return &entry;
        return nullptr;
    }
};

} // namespace zok::testing
