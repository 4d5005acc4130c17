/*
 * Registers the type names with Qt's meta-type system. The work sits in the initializer of a
 * function-local static, which C++ runs once even when several threads arrive together; later
 * calls do nothing.
 */
#include "devices/quembra/vospa/VospaMetaTypes.h"

#include "devices/quembra/vospa/VospaConnection.h"
#include "devices/quembra/vospa/VospaUID.h"
#include "devices/quembra/vospa/VospaUriPath.h"

#include <QByteArray>
#include <QMetaType>

namespace zok::vospa {

void registerMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<QByteArray>("COAPMessage");
        qRegisterMetaType<UID>("vospa::UID");
        qRegisterMetaType<UriPath>("vospa::UriPath");
        qRegisterMetaType<VospaConnection::State>("zok::VospaConnection::State");
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace zok::vospa
