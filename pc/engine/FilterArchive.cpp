// The filter chain in the framework's binary archive and in the portable form.

#include "engine/Filter.h"

#include "engine/FilterPortableForms.h"
#include "engine/PortableLists.h"
#include "mfc/Archive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/polymorphic_iarchive.hpp>
#include <boost/archive/polymorphic_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/list.hpp>
#include <boost/serialization/nvp.hpp>

#include <array>
#include <cstdint>

namespace {

// Written with every chain. Records up to lastLegacyVersion have the fixed layout read by
// SerializeLegacy, so a new layout needs a higher number and its own branch on loading.
constexpr std::int32_t chainArchiveVersion = 6;
constexpr std::int32_t lastLegacyVersion = 5;
// The shortest object record of the list: a null or a reference.
constexpr std::size_t smallestObjectRecord = sizeof(std::uint16_t);
constexpr double microsecondsPerSecond = 1000000.0;
// The legacy record's marker: an old high-pass slope in dB per octave when not
// negative; when negative the high-pass type follows, and from this value down
// the active and optimise flags too.
constexpr std::int32_t markerWithFlags = -120;
constexpr int legacyBands = 4;

// The high- and low-pass type an old slope stands for, or the fallback.
std::int32_t TypeOfSlope(std::int32_t slope, std::int32_t fallback)
{
    switch (slope) {
    case 24:
        return CFilterHPLPCtrl::Butterworth24dB;
    case 18:
        return CFilterHPLPCtrl::Butterworth18dB;
    case 12:
        return CFilterHPLPCtrl::Butterworth12dB;
    default:
        return fallback;
    }
}

bool ReadByteFlag(CArchive& ar)
{
    std::uint8_t b;
    ar >> b;
    return b != 0;
}

// Walks the whole list without stopping, so a later control of the class replaces an earlier one;
// null when there is none.
template <class Control>
Control* LastOf(const std::list<CFilterCtrl*>& controls)
{
    Control* found = nullptr;
    for (CFilterCtrl* control : controls) {
        if (auto* c = dynamic_cast<Control*>(control))
            found = c;
    }
    return found;
}

// High-pass and low-pass controls share one class, so the class alone cannot tell them apart and
// m_bHighPass decides.
CFilterHPLPCtrl* LastPass(const std::list<CFilterCtrl*>& controls, bool highPass)
{
    CFilterHPLPCtrl* found = nullptr;
    for (CFilterCtrl* control : controls) {
        if (auto* c = dynamic_cast<CFilterHPLPCtrl*>(control); c && c->m_bHighPass == highPass)
            found = c;
    }
    return found;
}

void RefuseControl(const char* fault)
{
    throw boost::archive::archive_exception(boost::archive::archive_exception::other_exception, fault);
}

// The innermost log open on this thread, or null. Logs nest: each keeps the one before it and puts
// it back when it ends.
thread_local CreatedControlLog* currentControlLog = nullptr;

}

void XF_Filter::Serialize(CArchive& ar)
{
    XferFxnDisplay::Serialize(ar);
    if (ar.IsStoring()) {
        ar << chainArchiveVersion;
        ar.WriteCount(CtrlList.size());
        for (const CFilterCtrl* control : CtrlList)
            ar.WriteObject(control);
        return;
    }
    std::int32_t version;
    ar >> version;
    // An old record holds values but no list, so this path fills the controls already in the chain
    // and must not delete them first.
    if (version <= lastLegacyVersion) {
        SerializeLegacy(ar);
        return;
    }
    DeleteControls();
    const std::uint64_t count = ar.ReadCount();
    // The count comes from the file, so it is checked against the smallest size of a record before
    // the loop relies on it.
    ar.CheckCount(count, smallestObjectRecord);
    for (std::uint64_t i = 0; i < count; ++i) {
        auto* control = ar.ReadObjectOf<CFilterCtrl>();
        // A null record is passed over, so the chain may end up with fewer controls than the
        // count.
        if (!control)
            continue;
        // A control read before belongs to the chain that read it first.
        if (!ar.WasLastObjectNew())
            throw CArchiveException(CArchiveException::badIndex, "archive stores one filter control twice");
        Append(control);
    }
}

void XF_Filter::SerializeLegacy(CArchive& ar)
{
    // The record's values go to the default chain's controls; a chain without
    // one of them reads its values into a spare.
    CFilterGainCtrl spareGain;
    CFilterDelayCtrl spareDelay;
    CFilterHPLPCtrl sparePass;
    CFilterMuteCtrl spareMute;
    CFilterInvertCtrl spareInvert;
    std::array<CFilterPEQCtrl, legacyBands> spareBands;

    // The record has a fixed layout, so a value without a control must still be read to reach the
    // next one. After these lines no pointer is null, and the reading below needs no tests.
    CFilterGainCtrl* gain = LastOf<CFilterGainCtrl>(CtrlList);
    CFilterDelayCtrl* delay = LastOf<CFilterDelayCtrl>(CtrlList);
    CFilterHPLPCtrl* highPass = LastPass(CtrlList, true);
    CFilterHPLPCtrl* lowPass = LastPass(CtrlList, false);
    CFilterMuteCtrl* mute = LastOf<CFilterMuteCtrl>(CtrlList);
    CFilterInvertCtrl* invert = LastOf<CFilterInvertCtrl>(CtrlList);
    gain = gain ? gain : &spareGain;
    delay = delay ? delay : &spareDelay;
    highPass = highPass ? highPass : &sparePass;
    lowPass = lowPass ? lowPass : &sparePass;
    mute = mute ? mute : &spareMute;
    invert = invert ? invert : &spareInvert;
    std::array<CFilterPEQCtrl*, legacyBands> bands;
    bands.fill(nullptr);
    int found = 0;
    // The first four parametric bands in chain order take the record's bands. The default chain
    // has six, so its last two keep their settings.
    for (CFilterCtrl* control : CtrlList) {
        if (auto* band = dynamic_cast<CFilterPEQCtrl*>(control); band && found < legacyBands)
            bands[found++] = band;
    }
    for (int k = found; k < legacyBands; ++k)
        bands[k] = &spareBands[k];

    // The order of reading is the format: gain, high-pass frequency, marker, low-pass frequency
    // and type, delay, three values for each of four bands, then a byte each for invert and mute.
    // What follows depends on the marker.
    std::int32_t marker;
    ar >> gain->m_dGain >> highPass->m_dFc >> marker;
    if (marker >= 0)
        highPass->m_nFilterType = TypeOfSlope(marker, highPass->m_nFilterType);
    ar >> lowPass->m_dFc >> lowPass->m_nFilterType;
    // With a marker of 0 or more the low-pass number is a slope as well: 18 becomes
    // Butterworth18dB, while a number other than 24, 18 or 12 stays as read.
    if (marker >= 0)
        lowPass->m_nFilterType = TypeOfSlope(lowPass->m_nFilterType, lowPass->m_nFilterType);
    double delayMicroseconds;
    ar >> delayMicroseconds;
    // The record counts in microseconds: 2500 becomes 0.0025 s.
    delay->m_dDelay = delayMicroseconds / microsecondsPerSecond;
    // The record holds no band type, so whatever the controls had before is replaced.
    for (CFilterPEQCtrl* band : bands)
        band->m_nEQType = CFilterPEQCtrl::Parametric;
    for (CFilterPEQCtrl* band : bands)
        ar >> band->m_dFHz >> band->m_dBoostDB >> band->m_dQ;
    invert->m_bInvert = ReadByteFlag(ar);
    mute->m_bMute = ReadByteFlag(ar);
    // A marker of 24 ends the record here, with the high-pass type already set from the slope. A
    // marker of -1 adds the type and nothing more; -120 adds the type and 17 flag bytes.
    if (marker >= 0)
        return;
    ar >> highPass->m_nFilterType;
    if (marker > markerWithFlags)
        return;
    // The order of this list is the order of the bytes in the record. Mute has no flag in it, and
    // invert has one here but none among the optimise flags below.
    const std::array<CFilterCtrl*, 9> active = {gain, delay, highPass, lowPass, bands[0], bands[1], bands[2], bands[3], invert};
    for (CFilterCtrl* control : active)
        control->m_bActive = ReadByteFlag(ar);
    const std::array<CFilterCtrl*, 8> offered = {gain, delay, highPass, lowPass, bands[0], bands[1], bands[2], bands[3]};
    for (CFilterCtrl* control : offered)
        control->m_bOptimize = ReadByteFlag(ar);
}

CreatedControlLog::CreatedControlLog()
    : m_previous(currentControlLog)
{
    currentControlLog = this;
}

CreatedControlLog::~CreatedControlLog()
{
    // Runs after success and after an exception alike. A control the chain has taken has its owner
    // set by Append and is left alone; one still without an owner would be lost, so it is deleted
    // here.
    currentControlLog = m_previous;
    for (CFilterCtrl* control : m_controls) {
        if (!control->m_pFilter)
            delete control;
    }
}

void CreatedControlLog::Note(CFilterCtrl* control)
{
    // Without an open log nothing is recorded, and the control's lifetime is left to its creator.
    if (currentControlLog)
        currentControlLog->m_controls.push_back(control);
}

std::size_t CreatedControlLog::Created()
{
    return currentControlLog ? currentControlLog->m_controls.size() : 0;
}

bool CreatedControlLog::IsCreatedAt(std::size_t index, const CFilterCtrl* control)
{
    // Without a log there is nothing to check against, so the control is accepted.
    if (!currentControlLog)
        return true;
    const auto& controls = currentControlLog->m_controls;
    return index < controls.size() && controls[index] == control;
}

// The chain's private parts, for its portable form.
struct FilterPortableForm {
    static void DeleteControls(XF_Filter& chain) { chain.DeleteControls(); }
};

namespace {

// Reads the library's list form item by item into the chain, which takes each
// control its item created. A list of pointers is stored with its class record,
// and so is this.
struct ControlListReader {
    explicit ControlListReader(XF_Filter& c)
        : chain(c)
    {
    }

    template <class Archive>
    void serialize(Archive& ar, unsigned)
    {
        const std::uint64_t count = ReadPortableListHeader(ar);
        // Opened before the first item is read, so that if an item throws, the controls created
        // but not yet appended are deleted.
        const CreatedControlLog created;
        for (std::uint64_t i = 0; i < count; ++i) {
            // The next control noted will get this index. With 3 noted so far, a newly created
            // control stands at index 3; a reference to an earlier one adds no entry, so index 3
            // does not exist and the item is refused below.
            const std::size_t before = CreatedControlLog::Created();
            CFilterCtrl* control = nullptr;
            ar >> boost::serialization::make_nvp("item", control);
            if (!control)
                continue;
            // Two chains, or one chain twice, would otherwise own and delete the same control.
            if (!CreatedControlLog::IsCreatedAt(before, control) || control->m_pFilter)
                RefuseControl("a filter control refers to an object read before");
            chain.Append(control);
        }
    }

    XF_Filter& chain;
};

}

namespace boost {
namespace serialization {

// The list goes out in the library's own form, which ControlListReader reads by hand; order and
// names must stay the same in save and load.
template <class Archive>
void save(Archive& ar, const XF_Filter& v, unsigned)
{
    ar << make_nvp("XferFxnDisplay", base_object<XferFxnDisplay>(v)) << make_nvp("CtrlList", v.CtrlList);
}

template <class Archive>
void load(Archive& ar, XF_Filter& v, unsigned)
{
    ar >> make_nvp("XferFxnDisplay", base_object<XferFxnDisplay>(v));
    // The old controls, and the editor that shows them, go before the first new one is appended,
    // so the loaded chain holds nothing but the stored controls.
    FilterPortableForm::DeleteControls(v);
    ControlListReader list(v);
    ar >> make_nvp("CtrlList", list);
}

// save and load are defined in this source alone, so the archive types in use are instantiated
// here.
template void save(archive::polymorphic_oarchive&, const XF_Filter&, unsigned);
template void load(archive::polymorphic_iarchive&, XF_Filter&, unsigned);

}
}

// Registers the chain under its class name, so that it can be stored and recreated through a
// pointer to its base class.
BOOST_CLASS_EXPORT_IMPLEMENT(XF_Filter)
