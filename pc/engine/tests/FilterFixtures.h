#pragma once

#include "ModelFixtures.h"

#include "engine/Filter.h"
#include "engine/FilterPortableForms.h"
#include "engine/PortableTextArchive.h"
#include "mfc/Archive.h"

#include <boost/archive/polymorphic_text_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <iterator>
#include <memory>
#include <sstream>
#include <string>

// A chain of no controls, to which a test adds its own.
inline XF_Filter* EmptyChain()
{
    auto* chain = new XF_Filter;
    chain->BuildChain("");
    return chain;
}

// A chain under a description in a room model, which owns it; the chain owns the
// controls added to it, and starts without any.
struct TaggedChain {
    explicit TaggedChain(const std::string& description)
        : model(RoomDocument())
        , chain(EmptyChain())
    {
        chain->description = description;
        model->AddCurve(chain);
    }

    template <class Control, class... Arguments>
    Control& Add(Arguments... arguments)
    {
        auto* control = new Control(chain, arguments...);
        chain->Append(control);
        return *control;
    }

    std::unique_ptr<XF_Model> model;
    XF_Filter* chain;
};

// The control at a place of the chain, as the kind it must be.
template <class Control>
Control& NthControl(const XF_Filter& chain, std::size_t n)
{
    auto it = chain.CtrlList.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(n));
    return dynamic_cast<Control&>(**it);
}

// A control as the chain's object list stores it: its class record, then its record.
inline std::string StoredObject(const CFilterCtrl& control)
{
    std::ostringstream out;
    {
        CArchive ar(out);
        ar.WriteObject(&control);
    }
    return out.str();
}

inline std::unique_ptr<CFilterCtrl> LoadedObject(const std::string& bytes)
{
    std::istringstream in(bytes);
    CArchive ar(in);
    return std::unique_ptr<CFilterCtrl>(ar.ReadObjectOf<CFilterCtrl>());
}

// A control through a pointer in the portable text form, and back.
inline std::string PortableText(const CFilterCtrl& control)
{
    std::ostringstream out;
    {
        boost::archive::polymorphic_text_oarchive ar(out);
        const CFilterCtrl* pointer = &control;
        ar << boost::serialization::make_nvp("control", pointer);
    }
    return out.str();
}

// The dialog a control owns: it counts its refreshes, notes whether the owning
// chain was updating at the last one, and counts its own deletion.
class RecordingDialog : public FilterControlDialog
{
public:
    explicit RecordingDialog(const XF_Filter* chain = nullptr, int* deleted = nullptr)
        : m_chain(chain)
        , m_deleted(deleted)
    {
    }
    ~RecordingDialog() override
    {
        if (m_deleted)
            ++*m_deleted;
    }

    void SetControl(CFilterCtrl*) override {}
    void UpdateFromControl() override
    {
        ++refreshes;
        chainWasUpdating = m_chain && m_chain->m_bUpdating;
    }

    int refreshes = 0;
    bool chainWasUpdating = false;

private:
    const XF_Filter* m_chain;
    int* m_deleted;
};

inline std::unique_ptr<CFilterCtrl> FromPortableText(const std::string& text)
{
    std::istringstream in(text);
    PortableTextIArchive ar(in);
    CFilterCtrl* pointer = nullptr;
    ar >> boost::serialization::make_nvp("control", pointer);
    return std::unique_ptr<CFilterCtrl>(pointer);
}
