#pragma once

#include "ModelFixtures.h"

#include "engine/Filter.h"
#include "engine/FilterPortableForms.h"
#include "engine/PortableTextArchive.h"
#include "mfc/Archive.h"

#include <boost/archive/polymorphic_text_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <memory>
#include <sstream>
#include <string>

// A chain under a description in a room model, which owns it; the chain owns the
// controls added to it.
struct TaggedChain {
    explicit TaggedChain(const std::string& description)
        : model(RoomDocument())
        , chain(new XF_Filter)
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

inline std::unique_ptr<CFilterCtrl> FromPortableText(const std::string& text)
{
    std::istringstream in(text);
    PortableTextIArchive ar(in);
    CFilterCtrl* pointer = nullptr;
    ar >> boost::serialization::make_nvp("control", pointer);
    return std::unique_ptr<CFilterCtrl>(pointer);
}
