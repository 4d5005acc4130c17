// What model files and pasted lines bring the filter chains: a settings line
// pasted into each control kind, the same bytes as the tagged description of
// their chain and as a filter list, and a control or a whole chain in the
// framework's and in the portable archive form.

#include "engine/Filter.h"
#include "engine/FilterPortableForms.h"
#include "engine/Model.h"
#include "engine/PortableTextArchive.h"
#include "engine/RootCurveFiles.h"
#include "mfc/Archive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/nvp.hpp>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Kind names for the chain builder, so that one input reaches many control kinds in a single run.
constexpr const char* everyKind = "HPF LPF GAIN DELAY AIRLOSS PEQ LIMITER MUTE INVERT ONLINE DYNAMICEQ ALLPASS";

// Aborting turns a NaN or an infinity into a crash the fuzzer reports. The loop over the export
// modes includes both ends and relies on their numbers being consecutive.
void Exercise(CFilterCtrl& control, const SweepDef& sweep)
{
    // Whatever the settings, a response is finite.
    for (const ecomplex& value : control.Response(sweep).m_xValue)
        if (!std::isfinite(value.R) || !std::isfinite(value.X))
            std::abort();
    for (int mode = CFilterCtrl::exportSettingsLine; mode <= CFilterCtrl::exportProcessorLines; ++mode)
        control.ExportSettings(mode);
    for (int i = 0; i < control.GetParamCount(); ++i)
        control.GetParamSweep(i);
}

void Exercise(XF_Filter& chain, const SweepDef& sweep)
{
    // Controls are checked singly before the chain combines them, so a bad response is caught at
    // its source.
    for (CFilterCtrl* control : chain.CtrlList)
        Exercise(*control, sweep);
    chain.Update(true);
    for (int mode = CFilterCtrl::exportSettingsLine; mode <= CFilterCtrl::exportProcessorLines; ++mode)
        chain.GetSettingsText(mode);
    // Writes each value back as it was read, which runs the setter without meaning to change the
    // chain.
    for (int i = 0; i < chain.GetParameterCount(); ++i)
        chain.SetParameterValue(i, chain.GetParameterValue(i));
    // Reset and mute come last because they alter the chain; the exports above must still see the
    // settings from the input.
    chain.ResetParams();
    chain.SetMute(true);
}

// The portable form of one kind, read in place.
template <class Readable>
void ReadPortable(const std::string& text, const SweepDef& sweep)
{
    Readable object;
    std::istringstream in(text);
    try {
        PortableTextIArchive ar(in);
        ar >> boost::serialization::make_nvp("object", object);
    } catch (const boost::archive::archive_exception&) {
        // A failed read drops the half-filled object. The exercise stays outside the try block, so
        // an exception thrown there is not mistaken for bad input.
        return;
    }
    Exercise(object, sweep);
}

void ReadPortableChainFile(const std::string& text, const SweepDef& sweep)
{
    std::istringstream in(text);
    try {
        const std::unique_ptr<XferFxnDisplay> curve = ReadPortableRootCurve(in);
        // A null curve or one of another class fails the cast and is skipped, since only chains
        // are exercised.
        if (auto* chain = dynamic_cast<XF_Filter*>(curve.get()))
            Exercise(*chain, sweep);
    } catch (const boost::archive::archive_exception&) {
    }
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
    chain->BuildChain(everyKind);
    // Every control gets the same text, so most see settings meant for another kind and have to
    // cope with them.
    for (CFilterCtrl* control : chain->CtrlList)
        control->ImportSettings(text);
    Exercise(*chain, sweep);
    model.WriteDataText(CFilterCtrl::exportProcessorLines);

    auto* listed = new XF_Filter;
    model.AddCurve(listed);
    // Here the input names the controls itself, so the chain may have any make-up the builder
    // accepts.
    listed->BuildChain(text);
    Exercise(*listed, sweep);

    try {
        // Each attempt opens its own stream, so it starts at the first byte whatever the one
        // before consumed.
        std::istringstream in(text);
        CArchive ar(in);
        const std::unique_ptr<CFilterCtrl> control(ar.ReadObjectOf<CFilterCtrl>());
        if (control)
            Exercise(*control, sweep);
    } catch (const CArchiveException&) {
    }
    try {
        std::istringstream in(text);
        const std::unique_ptr<XferFxnDisplay> curve = ReadFrameworkRootCurve(in);
        if (auto* read = dynamic_cast<XF_Filter*>(curve.get()))
            Exercise(*read, sweep);
    } catch (const CArchiveException&) {
    }

    // Taking the rest after the first byte would throw on an empty text.
    if (!text.empty()) {
        const std::string rest = text.substr(1);
        // The first byte picks the reader: 0 to 10 a single control, 11 a whole chain, 12 a chain
        // file. 'A' is 65, which gives 0. The cast keeps bytes above 127 from giving a negative
        // remainder where char is signed; 255 gives 8.
        switch (static_cast<unsigned char>(text[0]) % 13) {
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
        case 4:
            ReadPortable<CFilterPEQCtrl>(rest, sweep);
            break;
        case 5:
            ReadPortable<CFilterLimiterCtrl>(rest, sweep);
            break;
        case 6:
            ReadPortable<CFilterMuteCtrl>(rest, sweep);
            break;
        case 7:
            ReadPortable<CFilterInvertCtrl>(rest, sweep);
            break;
        case 8:
            ReadPortable<CFilterOnlineCtrl>(rest, sweep);
            break;
        case 9:
            ReadPortable<CFilterDynEQCtrl>(rest, sweep);
            break;
        case 10:
            ReadPortable<CFilterAllpassCtrl>(rest, sweep);
            break;
        case 11:
            ReadPortable<XF_Filter>(rest, sweep);
            break;
        default:
            ReadPortableChainFile(rest, sweep);
            break;
        }
    }
    return 0;
}
