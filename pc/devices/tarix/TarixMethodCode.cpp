#include "devices/tarix/TarixMethodCode.h"

#include <array>

namespace zok::tarix {

namespace {

const char* nameOf(int code)
{
    switch (code) {
    case MethodCode::Reserved: return "Reserved";
    case MethodCode::SetParam: return "SetParam";
    case MethodCode::GetParam: return "GetParam";
    case MethodCode::Honor: return "Honor";
    case MethodCode::PlantAssign: return "PlantAssign";
    case MethodCode::FlushAssign: return "FlushAssign";
    case MethodCode::MultiMessage: return "MultiMessage";
    case MethodCode::UnknownObject: return "UnknownObject";
    case MethodCode::UnknownMethod: return "UnknownMethod";
    case MethodCode::UnknownMethodcode: return "UnknownMethodcode";
    case MethodCode::UnsupportedFeature: return "UnsupportedFeature";
    case MethodCode::AssignFailed: return "AssignFailed";
    case MethodCode::Ack: return "Ack";
    case MethodCode::Nak: return "Nak";
    case MethodCode::GetType: return "GetType";
    case MethodCode::RequestAck: return "RequestAck";
    case MethodCode::TypeIsVolatile: return "TypeIsVolatile";
    case MethodCode::TypeIsNonVolatile: return "TypeIsNonVolatile";
    case MethodCode::TypeIs: return "TypeIs";
    default: return nullptr;
    }
}

// The read map of the method-code byte: 99 entries, the identity for the named
// codes and Reserved for the rest.
struct ReadMap
{
    std::array<MethodCode::ty, 99> codes;

    ReadMap()
    {
        for (std::size_t byte = 0; byte < codes.size(); ++byte)
            codes[byte] = nameOf(int(byte)) ? MethodCode::ty(byte) : MethodCode::Reserved;
    }
};

} // namespace

QString methodCodeName(int code)
{
    const char* name = nameOf(code);
    return name ? QString::fromLatin1(name) : QStringLiteral("INVALID[%1]").arg(code);
}

MethodCode::ty methodCodeFromWire(int byte)
{
    static const ReadMap map;
    if (byte < 0 || byte >= int(map.codes.size()))
        return MethodCode::Reserved;
    return map.codes[std::size_t(byte)];
}

} // namespace zok::tarix
