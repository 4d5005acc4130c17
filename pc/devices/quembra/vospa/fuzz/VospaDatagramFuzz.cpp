// A datagram from any host on the LAN, as the discovery and link workers hand it
// on after unscrambling: the CoAP decoder, the checksum walk and the discovery
// record each see the same bytes.

#include "devices/quembra/vospa/COAPMessage.h"
#include "devices/quembra/vospa/VospaChecksum.h"
#include "devices/quembra/vospa/VospaDiscoveryInfo.h"
#include "devices/quembra/vospa/VospaScramble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const zok::COAPMessage message(bytes);
    if (message.valid) {
        // A valid message encodes again and its debug text can be written.
        const zok::COAPMessage again(message.toByteArray());
        (void)again.toString(true);
    }
    (void)message.toString(false);
    QByteArray payload;
    zok::vospa::extractCheckedPayload(bytes, payload, true);
    zok::vospa::extractCheckedPayload(bytes, payload, false);
    (void)zok::VospaDiscoveryInfo::parse(payload).nameText();
    (void)zok::vospa::scrambledCopy(bytes);
    return 0;
}
