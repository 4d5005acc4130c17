#pragma once

#include <coap3/coap.h>

// A client sends a confirmable request again when its answer has not come
// back within its retransmission time (2 to 3 s), which a reading that waits
// for the governor can outlast. Each request is carried out once: a copy is
// given the answer the first one got, so that the governor is not asked
// again, nor an action done twice, and the server does not fall behind.
// Server thread only.

enum {
    // How many answered requests are kept, the newest ones.
    VELMARIC_EXCHANGES_KEPT = 8,
    // The longest answer kept; the API's answers are shorter.
    VELMARIC_EXCHANGE_PAYLOAD_MAX = 64,
    // How long a client may still send a copy of a request.
    VELMARIC_EXCHANGE_LIFETIME_MS = 247000
};

// Runs the handler for a request not yet answered, or answers a copy as the
// request was answered.
void velmaric_exchange_handle(coap_method_handler_t handler, coap_resource_t* resource, coap_session_t* session,
                              const coap_pdu_t* request, const coap_string_t* query, coap_pdu_t* response);

// Forgets every answered request, as a new server does.
void velmaric_exchanges_clear(void);

// The handler behind the guard, for registering with a resource.
template <coap_method_handler_t handler>
void velmaric_once(coap_resource_t* resource, coap_session_t* session, const coap_pdu_t* request,
                   const coap_string_t* query, coap_pdu_t* response)
{
    velmaric_exchange_handle(handler, resource, session, request, query, response);
}
