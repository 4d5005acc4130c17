/*
 * Gives objects a runtime class: a registry from name to class, a walk along base classes, and
 * creation through a stored function pointer. Registrar objects fill the registry as they are
 * constructed, and FromName searches it, which lets an archive turn a stored class name into a new
 * object.
 */
#include "mfc/Object.h"

#include <cstring>
#include <map>
#include <string>

namespace {

std::map<std::string, const CRuntimeClass*>& serialClasses()
{
    // Built on first use, because registrars in other source files may run before this file's
    // statics are initialised.
    static std::map<std::string, const CRuntimeClass*> classes;
    return classes;
}

}

// With no creation function CreateObject gives null, and the null base ends the walk in
// IsDerivedFrom.
const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
        if (c == base)
            return true;
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* name)
{
    const auto& classes = serialClasses();
    const auto found = classes.find(name);
    return found == classes.end() ? nullptr : found->second;
}

CRuntimeClassRegistrar::CRuntimeClassRegistrar(const CRuntimeClass* runtimeClass)
{
    serialClasses()[runtimeClass->m_lpszClassName] = runtimeClass;
}

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&)
{
}

void CObject::AssertValid() const
{
}

void CObject::Dump(std::ostream& dc) const
{
    dc << "a " << GetRuntimeClass()->m_lpszClassName << " at " << static_cast<const void*>(this) << '\n';
}

bool CObject::IsKindOf(const CRuntimeClass* runtimeClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}
