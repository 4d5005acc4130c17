/*
 * Stores or reads one sample: a 32-bit number, the frequency, then the complex value.
 */
#include "engine/ResponsePoint.h"

#include "mfc/Archive.h"

void ResponsePoint::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::int32_t(4) << f;
        V.Serialize(ar);
        return;
    }
    std::int32_t version;
    ar >> version >> f;
    V.Serialize(ar);
}
