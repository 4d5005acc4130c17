#pragma once

namespace zok::vospa {

// Makes the names that queued signals of the Vospa classes use known to Qt:
// "COAPMessage" (the encoded bytes), "vospa::UID", "vospa::UriPath" and the
// connection state. Safe to call more than once and from any thread.
void registerMetaTypes();

} // namespace zok::vospa
