// What model files and pasted lines bring the filter controls: a settings line
// pasted into each kind, the same bytes as the tagged description of their chain,
// and a control in the framework's and in the portable archive form.

#include "engine/Filter.h"
#include "engine/FilterPortableForms.h"
#include "engine/Model.h"
#include "engine/PortableTextArchive.h"
#include "mfc/Archive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/nvp.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

void Exercise(CFilterCtrl& control, const SweepDef& sweep)
{
    control.Response(sweep);
    for (int mode = CFilterCtrl::exportSettingsLine; mode <= CFilterCtrl::exportProcessorLines; ++mode)
        control.ExportSettings(mode);
    for (int i = 0; i < control.GetParamCount(); ++i)
        control.GetParamSweep(i);
}

// The portable form of one kind, read in place: the first byte picks the kind.
template <class Control>
void ReadPortable(const std::string& text, const SweepDef& sweep)
{
    Control control;
    std::istringstream in(text);
    try {
        PortableTextIArchive ar(in);
        ar >> boost::serialization::make_nvp("control", control);
    } catch (const boost::archive::archive_exception&) {
        return;
    }
    Exercise(control, sweep);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const SweepDef sweep(20.0, 20000.0, 3.0);
    XF_Model model(20.0, 50.0, 101325.0, sweep);
    auto* chain = new XF_Filter;
    chain->description = text;
    model.AddCurve(chain);
    chain->Append(new CFilterHPLPCtrl(chain, true));
    chain->Append(new CFilterHPLPCtrl(chain, false));
    chain->Append(new CFilterGainCtrl(chain));
    chain->Append(new CFilterDelayCtrl(chain));
    chain->Append(new CFilterAirlossCtrl(chain));
    chain->Append(new CFilterPEQCtrl(chain));
    for (CFilterCtrl* control : chain->CtrlList) {
        control->ImportSettings(text);
        Exercise(*control, sweep);
    }

    try {
        std::istringstream in(text);
        CArchive ar(in);
        const std::unique_ptr<CFilterCtrl> control(ar.ReadObjectOf<CFilterCtrl>());
        if (control)
            Exercise(*control, sweep);
    } catch (const CArchiveException&) {
    }

    if (!text.empty()) {
        const std::string rest = text.substr(1);
        switch (static_cast<unsigned char>(text[0]) % 5) {
        case 0:
            ReadPortable<CFilterHPLPCtrl>(rest, sweep);
            break;
        case 1:
            ReadPortable<CFilterGainCtrl>(rest, sweep);
            break;
        case 2:
            ReadPortable<CFilterDelayCtrl>(rest, sweep);
            break;
        case 3:
            ReadPortable<CFilterAirlossCtrl>(rest, sweep);
            break;
        default:
            ReadPortable<CFilterPEQCtrl>(rest, sweep);
            break;
        }
    }
    return 0;
}
