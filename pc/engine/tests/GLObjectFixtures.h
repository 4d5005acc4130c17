#pragma once

#include "RecordingTracker.h"
#include "RootCurveStreams.h"

#include "engine/GLObject.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "engine/TaskTracker.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The processing curve a product carries: ones from 10 Hz to 23713.7 Hz.
inline XferFxnDisplay* ProcessingCurve(const char* description)
{
    XferFxn ones(SweepDef(10.0, 23713.7, 48.0, SweepDef::Logarithmic, 10.0));
    for (ecomplex& v : ones.m_xValue)
        v = ecomplex(1.0, 0.0);
    auto* curve = new XferFxnDisplay(ones);
    curve->description = description;
    return curve;
}

// A product's engine model: a group of one point source at its origin and, unless
// left out, its "EditMe" processing curve.
inline std::unique_ptr<XF_Group> FixtureProduct(bool withProcessingCurve = true)
{
    auto product = std::make_unique<XF_Group>();
    product->description = "Fixture product";
    product->m_pThisModel->AddCurve(new XF_AcouSource);
    if (withProcessingCurve)
        product->m_pThisModel->AddCurve(ProcessingCurve(CGLObject::ProcessingCurveText));
    return product;
}

// What a definition package holds of a product: its name and model file bytes,
// kept alive for as long as the speakers that point at them.
struct ProductBytes {
    std::string name;
    std::string bytes;
    std::int32_t kind = SpeakerSpec::frameworkModel;

    SpeakerSpec Speaker(const XFGL::vector& position) const
    {
        SpeakerSpec speaker;
        speaker.product = name;
        speaker.modelName = name + " model";
        speaker.position = position;
        speaker.modelKind = kind;
        speaker.modelBytes = bytes.data();
        speaker.modelSize = bytes.size();
        speaker.noProcessing = true;
        return speaker;
    }
};

inline ProductBytes FixtureProductBytes(const std::string& name, bool withProcessingCurve = true)
{
    return ProductBytes{name, FrameworkFile(*FixtureProduct(withProcessingCurve))};
}

// arrays x columns x speakers loudspeakers of one product, named "A1", "A1C2" and
// so on; speaker k of a column stands k metres up.
inline std::vector<ArraySpec> FixtureDesign(const ProductBytes& product, int arrays, int columns, int speakers)
{
    std::vector<ArraySpec> design;
    for (int a = 1; a <= arrays; ++a) {
        ArraySpec array;
        array.name = "A" + std::to_string(a);
        array.idText = array.name;
        array.position = XFGL::vector(0.0, 4.0 * a, 0.0);
        for (int c = 1; c <= columns; ++c) {
            ColumnSpec column;
            column.name = array.name + "C" + std::to_string(c);
            column.idText = column.name;
            column.position = XFGL::vector(0.0, static_cast<double>(c), 0.0);
            for (int s = 1; s <= speakers; ++s)
                column.speakers.push_back(product.Speaker(XFGL::vector(0.0, 0.0, static_cast<double>(s))));
            array.columns.push_back(column);
        }
        design.push_back(array);
    }
    return design;
}

// A group member of a model by key, as a group.
inline XF_Group* GroupAt(const XF_Model* model, int key)
{
    return model ? dynamic_cast<XF_Group*>(model->GetCurve(key)) : nullptr;
}
