#pragma once

#include "model/HangStyle.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/tests/CoverageFixture.h"
#include "model/tests/GroupProducts.h"

#include <cmath>

namespace zok::testing {

class GroupFixture : public CoverageFixture
{
protected:
    void SetUp() override
    {
        CoverageFixture::SetUp();
        GroupProducts::addAll();
    }

    // A column of one item of the product, made with the group as parent and not
    // handed over yet.
    static LineArray* makeColumn(LineArrayGroup& group, const char* product, bool stacked = false)
    {
        auto* column = new LineArray(&group);
        EXPECT_TRUE(column->addItemForProduct(product, -1, false, false)) << product;
        if (stacked)
            column->firstItem()->hangStyle()->setStyle("stack");
        return column;
    }

    // Attached beside the reference (the last column when null) at the record nearest
    // to the bearing, parallel to it.
    static LineArray* attach(LineArrayGroup& group, const char* product, LineArray* reference, float bearing,
                             bool stacked = false)
    {
        LineArray* column = makeColumn(group, product, stacked);
        if (!group.insertArray(column, reference, 0.0f, bearing, true)) {
            ADD_FAILURE() << "not attached: " << product;
            delete column;
            return nullptr;
        }
        return column;
    }

    static std::vector<std::string> names(const LineArrayGroup& group)
    {
        std::vector<std::string> out;
        for (const LineArray* column : group.columns())
            out.push_back(column->name());
        return out;
    }

    static Point3D meanHangPoint(const LineArrayGroup& group)
    {
        Point3D sum;
        for (const LineArray* column : group.columns())
            sum += column->hangPoint(true);
        return sum * (1.0f / float(group.columns().size()));
    }

    static Point3D firstItemInVenue(const LineArray& column)
    {
        return column.itemPosition(column.firstItem(), true);
    }
};

} // namespace zok::testing
