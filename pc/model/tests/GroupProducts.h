#pragma once

#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "model/tests/CoverageProducts.h"

#include <initializer_list>

namespace zok::testing {

// Column products beside CoverageProducts' catalogue, each a box that hangs ("hang")
// or stacks ("stack"), with column records (bearing, aim, distance):
// - "COL": another "COL" 1 m to its right, parallel; "NETCOL" the same with a
//   network binding;
// - "SUBCOL", a subwoofer: another 0.8 m to its right and 0.9 m behind it;
//   "SUBSTEER", a steerable subwoofer, 0.8 m to its right;
// - "NEAR": 1 m to its right, 1 m at 0.05 rad further and 1 m behind;
// - "TWIN": 1 m at bearings 0.5 and 1.5;
// - "LEFTCOL": "MIDCOL" 1 m to its right turned by 0.1 or 0.2; "RIGHTCOL": "MIDCOL"
//   1 m to its left turned by 0.2 or 0.3;
// - "ODD": another "ODD" at no distance in front of it, so that columns standing in
//   one place all see each other in front and behind.
// The library adds each record's mirror to the other product.
struct GroupProducts
{
    static constexpr double quarter = 1.5707963267948966;

    static ColumnConnection record(const char* item, double theta, double angle, double rho)
    {
        ColumnConnection entry;
        entry.item = QLatin1String(item);
        entry.theta = theta;
        entry.angle = angle;
        entry.rho = rho;
        return entry;
    }

    static void add(const char* ident, bool subwoofer, std::initializer_list<ColumnConnection> records,
                    bool steerable = false, bool network = false)
    {
        ZokDefinitionFile product =
            CoverageProducts::box(QLatin1String(ident), {ident}, subwoofer, subwoofer ? 1.0 : 0.8,
                                  {CoverageProducts::hangMode("hang"), CoverageProducts::hangMode("stack", true)});
        product.acousticData->steerable = steerable;
        if (network)
            product.networkData = std::make_unique<NetworkData>();
        for (const ColumnConnection& entry : records)
            product.connectionData->columns[entry.item].push_back(entry);
        DefinitionLibrary::instance()->addDefinition(product);
    }

    static void addAll()
    {
        CoverageProducts::addAll();
        add("COL", false, {record("COL", quarter, 0.0, 1000.0)});
        add("NETCOL", false, {record("NETCOL", quarter, 0.0, 1000.0)}, false, true);
        add("SUBCOL", true, {record("SUBCOL", quarter, 0.0, 800.0), record("SUBCOL", 2 * quarter, 0.0, 900.0)});
        add("SUBSTEER", true, {record("SUBSTEER", quarter, 0.0, 800.0)}, true);
        add("NEAR", false,
            {record("NEAR", quarter, 0.0, 1000.0), record("NEAR", quarter + 0.05, 0.0, 1000.0),
             record("NEAR", 2 * quarter, 0.0, 1000.0)});
        add("TWIN", false, {record("TWIN", 0.5, 0.0, 1000.0), record("TWIN", 1.5, 0.0, 1000.0)});
        add("MIDCOL", false, {});
        add("LEFTCOL", false, {record("MIDCOL", quarter, 0.1, 1000.0), record("MIDCOL", quarter, 0.2, 1000.0)});
        add("RIGHTCOL", false, {record("MIDCOL", 3 * quarter, 0.2, 1000.0), record("MIDCOL", 3 * quarter, 0.3, 1000.0)});
        add("ODD", false, {record("ODD", 0.0, 0.0, 0.0)});
    }
};

} // namespace zok::testing
