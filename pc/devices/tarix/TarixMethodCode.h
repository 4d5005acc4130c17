#pragma once

#include <QMetaType>
#include <QString>

namespace zok::tarix {

// The method codes of a Tarix message, status and acknowledgement answers included.
struct MethodCode
{
    enum ty : int {
        Reserved = 0,
        SetParam = 1,
        GetParam = 2,
        Honor = 3,
        PlantAssign = 4,
        FlushAssign = 5,
        MultiMessage = 15,
        UnknownObject = 32,
        UnknownMethod = 33,
        UnknownMethodcode = 34,
        UnsupportedFeature = 35,
        AssignFailed = 36,
        Ack = 48,
        Nak = 49,
        GetType = 64,
        RequestAck = 65,
        TypeIsVolatile = 96,
        TypeIsNonVolatile = 97,
        TypeIs = 98,
    };
};

// The name of a code; "INVALID[n]" for a value without one.
QString methodCodeName(int code);
// The code that a method-code byte stands for: itself when it is a code above,
// Reserved for every other value.
MethodCode::ty methodCodeFromWire(int byte);

} // namespace zok::tarix

Q_DECLARE_METATYPE(zok::tarix::MethodCode::ty)
