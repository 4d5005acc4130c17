// A formula text as a model file brings it: installed in a formula curve of a
// small model, evaluated, and its parameter fields read and written.

#include "engine/Formula.h"
#include "engine/Model.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const SweepDef sweep(100.0, 10000.0, 3.0);
    XF_Model model(20.0, 50.0, 101325.0, sweep);
    model.AddCurve(new XferFxnDisplay(XferFxn(XferFxn(2.0, 0.001), sweep)));
    auto* formula = new XF_Formula;
    model.AddCurve(formula);
    formula->SetFormula(std::string(reinterpret_cast<const char*>(data), size));
    model.RecalcAll(true);
    for (int i = 0; i < formula->GetParameterCount() && i < 4; ++i) {
        formula->GetParameterRange(i);
        formula->SetParameterValue(i, formula->GetParameterValue(i) * 2.0);
    }
    formula->Update(true);
    return 0;
}
