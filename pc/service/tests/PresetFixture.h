#pragma once

#include "core/tests/SettingsFixture.h"
#include "definitions/AcousticData.h"
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace zok::presettest {

// Hand-made products in the library: "QK5D", a steerable networked QK5 module;
// "MOD", a networked module of another line; "SUBX", a subwoofer without network
// data. Each lists the others below it, flown and stacked. A document is built per
// test from arrays of them.
class PresetFixture : public SettingsFixture
{
protected:
    static void addProduct(const QString& ident, bool qk5, bool network)
    {
        ZokDefinitionFile product;
        product.ident = ident;
        product.display_name = ident;
        product.acousticData = std::make_unique<AcousticData>();
        product.acousticData->steerable = qk5;
        if (network)
            product.networkData = std::make_unique<NetworkData>();
        product.connectionData = std::make_unique<ConnectionData>();
        for (const char* below : {"QK5D", "MOD", "SUBX"}) {
            ConnectionItem entry;
            entry.item = QLatin1String(below);
            entry.top_down = true;
            entry.ground_up = true;
            product.connectionData->splays[entry.item].push_back(entry);
        }
        HangMode hang;
        hang.name = QStringLiteral("hang");
        product.hangModes.append(hang);
        DefinitionLibrary::instance()->addDefinition(product);
    }

    void SetUp() override
    {
        SettingsFixture::SetUp();
        DefinitionLibrary::deleteInstance();
        addProduct(QStringLiteral("QK5D"), true, true);
        addProduct(QStringLiteral("MOD"), false, true);
        addProduct(QStringLiteral("SUBX"), false, false);
        document = std::make_unique<Model>();
    }

    void TearDown() override
    {
        document.reset();
        DefinitionLibrary::deleteInstance();
        SettingsFixture::TearDown();
    }

    // An array of the products, top first, each networked item bound to the device
    // id given in turn (an empty id leaves it unbound); in the group when given.
    LineArray* array(const char* name, std::initializer_list<const char*> products,
                     std::initializer_list<const char*> ids = {}, LineArrayGroup* group = nullptr)
    {
        auto* line = new LineArray();
        line->setName(name);
        if (group)
            EXPECT_TRUE(group->addColumn(line));
        else
            document->addArray(line);
        for (const char* product : products)
            EXPECT_TRUE(line->addItemForProduct(QLatin1String(product), -1, false, false)) << product;
        auto id = ids.begin();
        for (LineArrayItem* item : line->items()) {
            if (!item->networkDevice() || id == ids.end())
                continue;
            if (**id) {
                EXPECT_TRUE(item->networkDevice()->setDeviceFromTexts(QLatin1String(*id), QLatin1String(*id)));
            }
            ++id;
        }
        return line;
    }

    LineArrayGroup* group(const char* name)
    {
        auto* made = new LineArrayGroup();
        made->setName(name);
        document->addArray(made);
        return made;
    }

    std::unique_ptr<Model> document;
};

} // namespace zok::presettest
