#pragma once

#include "definitions/NetworkData.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/tests/CoverageProducts.h"

#include <initializer_list>
#include <memory>

namespace zok::testing {

// Loudspeakers bound to network devices, beside the coverage catalogue:
// "NETSTEER", steerable, with the operating modes "Main" and "V2 Main"; "NETPLAIN",
// not steerable, with "Main"; and "DMVLOCAL", of the DMV line, without a network
// binding. Each lists itself below itself.
struct NetworkProducts
{
    static void addAll()
    {
        CoverageProducts::addAll();
        add("NETSTEER", true);
        add("NETPLAIN", false);
        SpeakerProducts::add(QStringLiteral("DMVLOCAL"), {SpeakerProducts::mode(QStringLiteral("D0"), {})}, false,
                             false);
    }

    static void add(const char* ident, bool steerable)
    {
        ZokDefinitionFile product = CoverageProducts::box(QLatin1String(ident), {ident}, false, 0.7,
                                                          {CoverageProducts::hangMode("hang")});
        product.acousticData->steerable = steerable;
        product.acousticData->operatingModes = {SpeakerProducts::mode("Main", {})};
        if (steerable)
            product.acousticData->operatingModes.push_back(SpeakerProducts::mode("V2 Main", {}));
        product.networkData = std::make_unique<NetworkData>();
        DefinitionLibrary::instance()->addDefinition(product);
    }

    // A line array of the products, top first, added to the document.
    static LineArray* array(Model& model, const char* name, std::initializer_list<const char*> products)
    {
        auto* array = new LineArray();
        array->setName(name);
        model.addArray(array);
        for (const char* product : products)
            array->addItemForProduct(QLatin1String(product), -1, false, false);
        return array;
    }

    // A group of one column of the products.
    static LineArrayGroup* group(Model& model, const char* name, std::initializer_list<const char*> products)
    {
        auto* group = new LineArrayGroup();
        group->setName(name);
        model.addArray(group);
        auto* column = new LineArray(group);
        for (const char* product : products)
            column->addItemForProduct(QLatin1String(product), -1, false, false);
        group->addColumn(column);
        return group;
    }

    static void bind(LineArrayItem& item, const std::string& id, const std::string& name)
    {
        item.networkDevice()->setDevice(id, name);
    }
};

} // namespace zok::testing
