// What model files bring a time window: the curve in the framework's and in the
// portable archive form, computed and exported whatever its fields hold; and the
// same bytes as its tagged description and as an impulse-response text.

#include "engine/Model.h"
#include "engine/RootCurveFiles.h"
#include "engine/TimeWindow.h"
#include "mfc/Archive.h"

#include <boost/archive/archive_exception.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The clone belongs to this model's copy of the data, so the curve that was read stays untouched
// in the caller's unique_ptr.
void Exercise(XF_Model& model, const XF_TWnd& read)
{
    auto* window = static_cast<XF_TWnd*>(read.Clone(&model));
    model.AddCurve(window);
    window->Update(true);
    window->WindowTapsText();
    XF_TWnd::ImpulseResponseText(window->m_Impulse);
    // Setting the window's own formula again takes the setter's path without changing the text,
    // and the second Update then runs with the other flag.
    window->SetFormula(window->GetFormula());
    window->Update(false);
    // The loop counts through the enum as integers, so a new export mode is covered only if its
    // value lies between these two.
    for (int mode = XF_TWnd::exportCoefficientList; mode <= XF_TWnd::exportProcessorLines; ++mode)
        window->ExportSettings(mode);
    model.WriteDataText(XF_TWnd::exportProcessorLines);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    XF_Model model(20.0, 50.0, 101325.0, SweepDef(20.0, 20000.0, 3.0));

    auto* tagged = new XF_TWnd;
    model.AddCurve(tagged);
    tagged->description = text;
    tagged->m_dTWidth = 1.0;
    tagged->Update(true);
    tagged->ExportSettings(XF_TWnd::exportFirCommands);
    tagged->ExportSettings(XF_TWnd::exportProcessorLines);
    XF_TWnd::SplitFirCoefficients(text);

    // Each reader gets its own stream and its own try block, so bytes refused by the first still
    // reach the second. Only the archive's own exception type counts as a normal refusal; another
    // one leaves the function.
    try {
        std::istringstream in(text);
        const std::unique_ptr<XferFxnDisplay> curve = ReadFrameworkRootCurve(in);
        // The cast gives null for an empty pointer as well as for a curve of another type, and
        // both are skipped.
        if (const auto* window = dynamic_cast<const XF_TWnd*>(curve.get()))
            Exercise(model, *window);
    } catch (const CArchiveException&) {
    }
    try {
        std::istringstream in(text);
        const std::unique_ptr<XferFxnDisplay> curve = ReadPortableRootCurve(in);
        if (const auto* window = dynamic_cast<const XF_TWnd*>(curve.get()))
            Exercise(model, *window);
    } catch (const boost::archive::archive_exception&) {
    }
    return 0;
}
