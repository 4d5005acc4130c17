/*
 * Remembers the latest answers to confirmable requests and gives them again when a copy of a
 * request arrives. velmaric_exchange_handle searches a small ring for the request; on a match it
 * rebuilds the stored answer, otherwise it runs the real handler and stores what that put into the
 * response. The ring and its next position have no lock, so they rely on being used by one thread
 * at a time.
 */
#include "bridge/VelmaricExchanges.h"

#include "bridge/Bridge.h"

#include <cstring>

namespace {

// Kept apart from 0, which is itself a content format: text/plain.
const int VELMARIC_NO_FORMAT = -1;

struct VelmaricExchange {
    bool held;
    coap_address_t peer;
    coap_mid_t mid;
    size_t tokenLength;
    uint8_t token[8];
    // When the handler finished, on the bridge_millis clock; the lifetime counts from here.
    uint32_t answeredAt;
    coap_pdu_code_t code;
    int contentFormat;
    size_t length;
    uint8_t payload[VELMARIC_EXCHANGE_PAYLOAD_MAX];
};

// A ring: when it is full, the next answer overwrites the oldest one, position 7 being followed by
// 0.
VelmaricExchange velmaric_exchanges[VELMARIC_EXCHANGES_KEPT];
unsigned velmaric_next_exchange = 0;

// A copy carries the request's message id and token and comes from its peer.
bool velmaric_same_request(const VelmaricExchange& exchange, const coap_address_t* peer, coap_mid_t mid,
                           coap_bin_const_t token, uint32_t now)
{
    // The held flag comes first, since a cleared slot still contains its old values. An empty
    // token skips memcmp because its pointer need not be valid.
    return exchange.held && exchange.mid == mid && exchange.tokenLength == token.length
           && (token.length == 0 || memcmp(exchange.token, token.s, token.length) == 0)
           && coap_address_equals(&exchange.peer, peer)
           && static_cast<uint32_t>(now - exchange.answeredAt) <= VELMARIC_EXCHANGE_LIFETIME_MS;
}

void velmaric_answer_again(const VelmaricExchange& exchange, coap_pdu_t* response)
{
    // The option must go in before the data, because libcoap takes no options once a payload has
    // been added.
    coap_pdu_set_code(response, exchange.code);
    if (exchange.contentFormat != VELMARIC_NO_FORMAT) {
        uint8_t format[4];
        coap_add_option(response, COAP_OPTION_CONTENT_FORMAT,
                        coap_encode_var_safe(format, sizeof(format), static_cast<unsigned>(exchange.contentFormat)),
                        format);
    }
    if (exchange.length > 0)
        coap_add_data(response, exchange.length, exchange.payload);
}

void velmaric_keep(const coap_address_t* peer, coap_mid_t mid, coap_bin_const_t token, uint32_t now,
                   const coap_pdu_t* response)
{
    size_t length = 0;
    const uint8_t* data = nullptr;
    if (!coap_get_data(response, &length, &data))
        length = 0;
    // Such an answer is still sent but not remembered, so a copy of its request runs the handler
    // again. Testing before a slot is taken means no older answer is lost for it.
    if (length > VELMARIC_EXCHANGE_PAYLOAD_MAX || token.length > sizeof(VelmaricExchange::token))
        return;
    VelmaricExchange& exchange = velmaric_exchanges[velmaric_next_exchange];
    velmaric_next_exchange = (velmaric_next_exchange + 1) % VELMARIC_EXCHANGES_KEPT;
    exchange.held = true;
    coap_address_copy(&exchange.peer, peer);
    exchange.mid = mid;
    exchange.tokenLength = token.length;
    if (token.length > 0)
        memcpy(exchange.token, token.s, token.length);
    exchange.answeredAt = now;
    exchange.code = coap_pdu_get_code(response);
    coap_opt_iterator_t options;
    coap_opt_t* format = coap_check_option(response, COAP_OPTION_CONTENT_FORMAT, &options);
    // text/plain is encoded as an option of zero length, which decodes to 0 and is stored as such;
    // only a missing option gives -1.
    exchange.contentFormat =
        format != nullptr ? static_cast<int>(coap_decode_var_bytes(coap_opt_value(format), coap_opt_length(format)))
                          : VELMARIC_NO_FORMAT;
    exchange.length = length;
    if (length > 0)
        memcpy(exchange.payload, data, length);
}

} // namespace

void velmaric_exchange_handle(coap_method_handler_t handler, coap_resource_t* resource, coap_session_t* session,
                              const coap_pdu_t* request, const coap_string_t* query, coap_pdu_t* response)
{
    const coap_address_t* peer = coap_session_get_addr_remote(session);
    coap_mid_t mid = coap_pdu_get_mid(request);
    coap_bin_const_t token = coap_pdu_get_token(request);
    bool confirmable = coap_pdu_get_type(request) == COAP_MESSAGE_CON;
    if (confirmable && peer != nullptr) {
        // A copy that arrives while a handler is blocking waits in the socket, as the same thread
        // reads it; by the time it is looked up here, the first answer has been kept.
        uint32_t now = bridge_millis;
        for (const VelmaricExchange& exchange : velmaric_exchanges) {
            if (velmaric_same_request(exchange, peer, mid, token, now)) {
                velmaric_answer_again(exchange, response);
                return;
            }
        }
    }
    handler(resource, session, request, query, response);
    // The time after the handler: a reading may have waited for the governor.
    if (confirmable && peer != nullptr)
        velmaric_keep(peer, mid, token, bridge_millis, response);
}

void velmaric_exchanges_clear(void)
{
    // Dropping the flag is enough, since a slot that is not held never matches.
    for (VelmaricExchange& exchange : velmaric_exchanges)
        exchange.held = false;
    velmaric_next_exchange = 0;
}
