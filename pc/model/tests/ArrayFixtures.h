#pragma once

#include "core/tests/SettingsFixture.h"
#include "definitions/AcousticData.h"
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"

#include <initializer_list>
#include <memory>

namespace zok::testing {

// A small hand-made catalogue:
// - "FLY", a flybar that lists module "A" below it when flown;
// - "A", a networked full-range module that lists "A" (three splays), "FRAME"
//   and "NOHANG" below it, flown and stacked;
// - "FRAME", a rigging frame that hangs or stacks and lists "A" and "SUB";
// - "NOHANG", a module without hang modes;
// - "GROUND", a module that only stacks and lists "A" and "FLY" when stacked;
// - "SUB", a subwoofer that hangs or stacks and lists "A" and "SUB".
class ArrayFixture : public SettingsFixture
{
protected:
    enum Lists { Flown = 1, Stacked = 2, Both = 3 };

    static ConnectionItem splay(const QString& item, double angle, int index, int lists, double rotation = 0.0)
    {
        ConnectionItem entry;
        entry.item = item;
        entry.angle = angle;
        entry.rotation = rotation;
        entry.splay_index = index;
        entry.top_down = (lists & Flown) != 0;
        entry.ground_up = (lists & Stacked) != 0;
        entry.front_text = QStringLiteral("front %1").arg(index);
        return entry;
    }

    static HangMode mode(const QString& name, bool buildup, bool invertSpeakers = false)
    {
        HangMode hang;
        hang.name = name;
        hang.buildup = buildup;
        hang.invert_speakers = invertSpeakers;
        return hang;
    }

    static void add(const QString& ident, std::initializer_list<ConnectionItem> splays,
                    std::initializer_list<HangMode> modes, bool speaker, bool subwoofer = false, bool network = false)
    {
        ZokDefinitionFile product;
        product.ident = ident;
        product.display_name = ident + QStringLiteral(" display");
        if (speaker) {
            product.acousticData = std::make_unique<AcousticData>();
            product.acousticData->type = subwoofer ? AcousticType::Subwoofer : AcousticType::None;
        }
        if (network)
            product.networkData = std::make_unique<NetworkData>();
        if (splays.size() != 0) {
            product.connectionData = std::make_unique<ConnectionData>();
            for (const ConnectionItem& entry : splays)
                product.connectionData->splays[entry.item].push_back(entry);
        }
        for (const HangMode& hang : modes)
            product.hangModes.append(hang);
        DefinitionLibrary::instance()->addDefinition(product);
    }

    void SetUp() override
    {
        SettingsFixture::SetUp();
        add("FLY", {splay("A", 0.0, 0, Flown)}, {mode("hang", false)}, false);
        add("A",
            {splay("A", 0.0, 0, Both), splay("A", 0.1, 5, Both), splay("A", 0.2, 7, Both),
             splay("FRAME", 0.0, 0, Both), splay("NOHANG", 0.0, 0, Both)},
            {mode("hang", false), mode("stack", true)}, true, false, true);
        add("FRAME", {splay("A", 0.0, 0, Both), splay("SUB", 0.0, 0, Both)},
            {mode("hang", false), mode("stack", true)}, false);
        add("NOHANG", {}, {}, true);
        add("GROUND", {splay("A", 0.0, 0, Stacked), splay("FLY", 0.0, 0, Stacked)}, {mode("stack", true)}, true);
        add("SUB", {splay("A", 0.0, 0, Both), splay("SUB", 0.0, 0, Both)}, {mode("hang", false), mode("stack", true)},
            true, true);
    }

    void TearDown() override
    {
        DefinitionLibrary::deleteInstance();
        SettingsFixture::TearDown();
    }

    // An array of the products, top first, each appended.
    static void fill(LineArray& array, std::initializer_list<const char*> products)
    {
        for (const char* product : products)
            ASSERT_TRUE(array.addItemForProduct(product, -1, false, false)) << product;
    }

    static QStringList productsOf(const LineArray& array)
    {
        QStringList products;
        for (const LineArrayItem* item : array.items())
            products << item->productId();
        return products;
    }

    static void stack(LineArray& array) { array.firstItem()->hangStyle()->setStyle("stack"); }
};

} // namespace zok::testing
