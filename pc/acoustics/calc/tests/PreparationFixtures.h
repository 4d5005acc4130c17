#pragma once

#include "acoustics/calc/ArrayPreparation.h"
#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/tests/CalcFixtures.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/OperatingMode.h"
#include "definitions/tests/PackageFixture.h"
#include "engine/AcouSource.h"
#include "engine/GLObject.h"
#include "engine/Group.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/tests/CoverageProducts.h"

#include <QFile>

#include <memory>
#include <string>
#include <vector>

namespace zok::testing {

// A thread without a worker whose preparation a test calls directly.
class PreparingThread : public SplCalcThread
{
public:
    PreparingThread()
        : SplCalcThread(nullptr, true, nullptr)
    {
        SyntheticProducts::instance();
    }

    bool prepare(const Model& model, std::vector<ArrayPreparation>& out, bool& silent)
    {
        out.clear();
        return prepareArrays(model, out, silent);
    }
};

// A passive thread whose engine model is built from the document, as the worker
// would build it.
class DocumentThread : public SplCalcThread
{
public:
    explicit DocumentThread(Model* model)
        : SplCalcThread(model, true, nullptr)
    {
    }

    // Whether the engine model was built and sounds.
    bool build()
    {
        enqueueSnapshot(new Model(*model(), Model::ForCalculation()));
        restartRequested = false;
        bool silent = false;
        const bool built = buildAcousticModel(silent) && !silent;
        restartRequested = false;
        return built;
    }
};

// An item of the given kind whose loops are called directly.
class PlainItem : public SplCalcItem
{
public:
    explicit PlainItem(int order)
        : SplCalcItem(order)
    {
    }
    ~PlainItem() override { unregister(); }
    void invalidate() override {}
    bool getSplRange(float&, float&) override { return false; }
    void applyResults() override {}
};

// A line array of count modules of the product.
inline LineArray* addArray(Model& model, const char* name, const char* product, int count)
{
    auto* array = new LineArray();
    array->setName(name);
    model.addArray(array);
    for (int i = 0; i < count; ++i)
        array->addItemForProduct(QLatin1String(product), i, false, false);
    return array;
}

} // namespace zok::testing
