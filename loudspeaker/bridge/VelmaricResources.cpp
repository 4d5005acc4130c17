/*
 * Defines the CoAP resources and turns their requests into bridge calls. Handlers for source, gain
 * and mute read or write single parameters through the governor, while the two status resources
 * format copies of tables that the bridge holds. Payloads are plain text both ways: shared helpers
 * check and parse what comes in and build the text/plain answers. velmaric_api_add_resources
 * registers the paths with a context and hands back the two observable resources, so that the
 * server thread can notify their observers.
 */
#include "bridge/VelmaricApi.h"

#include "bridge/Bridge.h"
#include "bridge/BridgeLocal.h"
#include "bridge/VelmaricExchanges.h"

#include <coap3/coap.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Every handler runs on the server thread; a reading blocks it until the
// governor answers or the wait runs out.

namespace {

const char VELMARIC_DIAGNOSTICS_HEADER[] =
    "channel,temperature_fault,impedance_fault,amp_protect,limiter_on,amp_mute,dsp_unresponsive,temperature,"
    "impedance\n";
// The header and the longest line of each record ("255,1,1,1,1,1,1,-128,-128\n").
const size_t VELMARIC_DIAGNOSTICS_BYTES = sizeof(VELMARIC_DIAGNOSTICS_HEADER) + BRIDGE_CHANNEL_RECORDS_MAX * 27;

// 2.05 with the text as a text/plain body. libcoap adds the Observe option
// itself when the answer goes to an observer.
void velmaric_answer_text(coap_pdu_t* response, const char* text, size_t length)
{
    // The option value is encoded in as few bytes as it needs; text/plain is 0 and takes none, so
    // the option is present but empty.
    uint8_t format[4];
    coap_pdu_set_code(response, COAP_RESPONSE_CODE_CONTENT);
    coap_add_option(response, COAP_OPTION_CONTENT_FORMAT,
                    coap_encode_var_safe(format, sizeof(format), COAP_MEDIATYPE_TEXT_PLAIN), format);
    // The success code is already set at this point, so a body that does not fit has to replace it
    // with 5.00.
    if (!coap_add_data(response, length, reinterpret_cast<const uint8_t*>(text)))
        coap_pdu_set_code(response, COAP_RESPONSE_CODE_INTERNAL_ERROR);
}

void velmaric_answer_format(coap_pdu_t* response, const char* format, ...) __attribute__((format(printf, 2, 3)));

void velmaric_answer_format(coap_pdu_t* response, const char* format, ...)
{
    char text[64];
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    // vsnprintf returns the length the whole text would have had, so it is cut to the 63
    // characters that were stored. Even the largest float printed with "%f" needs only 47 with its
    // sign. An answer of 63 also fits what the exchange guard can keep.
    size_t size = length < 0 ? 0 : std::min(static_cast<size_t>(length), sizeof(text) - 1);
    velmaric_answer_text(response, text, size);
}

// A write's payload as a terminated text and its length: 0 when it is
// missing or too long.
size_t velmaric_payload(const coap_pdu_t* request, char (&text)[VELMARIC_API_PAYLOAD_MAX])
{
    size_t length = 0;
    const uint8_t* data = nullptr;
    // A length of 32 is refused although the array has 32 bytes, because the terminator needs one:
    // 31 characters is the longest payload.
    if (!coap_get_data(request, &length, &data) || length == 0 || length >= VELMARIC_API_PAYLOAD_MAX)
        return 0;
    memcpy(text, data, length);
    text[length] = '\0';
    return length;
}

bool velmaric_payload_integer(const coap_pdu_t* request, long minimum, long maximum, long* value)
{
    char text[VELMARIC_API_PAYLOAD_MAX];
    if (velmaric_payload(request, text) == 0)
        return false;
    *value = strtol(text, nullptr, 10);
    // Both limits are included. The value is stored even when it is refused, so callers use it
    // only after true. A number too long for a long saturates in strtol, so a huge preset number
    // still fails its limit of 10.
    return *value >= minimum && *value <= maximum;
}

bool velmaric_read_parameter(uint32_t id, uint32_t* value)
{
    // The id is passed as an array of one. False means that no value was obtained, which the GET
    // handlers report as 5.04.
    return bridge_get_parameters(VELMARIC_API_GROUP, &id, 1, value);
}

void velmaric_write_parameter(uint32_t id, uint32_t value)
{
    // Here the count comes last, unlike in the reading call. Nothing is returned, so the PUT
    // handlers answer 2.03 once the write has been handed over, without reading the parameter
    // back.
    bridge_send_set_parameters(VELMARIC_API_GROUP, &id, &value, 1);
}

// Parameters and meter values travel as 32-bit words; a float is carried by its bit pattern, not
// converted as a number. 0x41200000 becomes 10.0, where a cast would give about 1.09 billion.
// memcpy does this without breaking the aliasing rules.
float velmaric_float(uint32_t bits)
{
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

// The inverse of velmaric_float, for writing: -6.0 becomes 0xC0C00000.
uint32_t velmaric_bits(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

void velmaric_get_integer(uint32_t id, coap_pdu_t* response)
{
    uint32_t value = 0;
    if (!velmaric_read_parameter(id, &value)) {
        coap_pdu_set_code(response, COAP_RESPONSE_CODE_GATEWAY_TIMEOUT);
        return;
    }
    // Printed as signed, so a stored 0xFFFFFFFF reads as -1.
    velmaric_answer_format(response, "%d", static_cast<int32_t>(value));
}

void hnd_get_source(coap_resource_t*, coap_session_t*, const coap_pdu_t*,
                    const coap_string_t*, coap_pdu_t* response)
{
    velmaric_get_integer(VELMARIC_API_SOURCE, response);
}

void hnd_put_source(coap_resource_t*, coap_session_t*, const coap_pdu_t* request, const coap_string_t*,
                    coap_pdu_t* response)
{
    long value = 0;
    // The upper limit comes from the running variant, so the same number can be accepted on one
    // variant and refused with 4.06 on another.
    if (!velmaric_payload_integer(request, 0, bridge_variant->inputSourceMax, &value)) {
        coap_pdu_set_code(response, COAP_RESPONSE_CODE_NOT_ACCEPTABLE);
        return;
    }
    velmaric_write_parameter(VELMARIC_API_SOURCE, static_cast<uint32_t>(value));
    coap_pdu_set_code(response, COAP_RESPONSE_CODE_VALID);
}

void hnd_get_gain(coap_resource_t*, coap_session_t*, const coap_pdu_t*,
                  const coap_string_t*, coap_pdu_t* response)
{
    uint32_t value = 0;
    if (!velmaric_read_parameter(VELMARIC_API_GAIN, &value)) {
        coap_pdu_set_code(response, COAP_RESPONSE_CODE_GATEWAY_TIMEOUT);
        return;
    }
    velmaric_answer_format(response, "%f",
                           static_cast<double>(velmaric_float(value)));
}

void hnd_put_gain(coap_resource_t*, coap_session_t*, const coap_pdu_t* request, const coap_string_t*,
                  coap_pdu_t* response)
{
    char text[VELMARIC_API_PAYLOAD_MAX];
    // Assigned inside the condition below, and only when there is a payload. The limits -100 and
    // 20 are both accepted, while an infinity fails one of them.
    double gain = 0.0;
    // Written so that a payload reading as NaN is refused too.
    bool accepted = velmaric_payload(request, text) != 0 && (gain = strtod(text, nullptr)) >= -100.0 && gain <= 20.0;
    if (!accepted) {
        coap_pdu_set_code(response, COAP_RESPONSE_CODE_NOT_ACCEPTABLE);
        return;
    }
    // Narrowed to float before its bits are taken: "-12.5" is sent as 0xC1480000, and the same
    // word read by hnd_get_gain prints as "-12.500000".
    velmaric_write_parameter(VELMARIC_API_GAIN, velmaric_bits(static_cast<float>(gain)));
    coap_pdu_set_code(response, COAP_RESPONSE_CODE_VALID);
}

void hnd_get_mute(coap_resource_t*, coap_session_t*, const coap_pdu_t*,
                  const coap_string_t*, coap_pdu_t* response)
{
    velmaric_get_integer(VELMARIC_API_MUTE, response);
}

void hnd_put_mute(coap_resource_t*, coap_session_t*, const coap_pdu_t* request, const coap_string_t*,
                  coap_pdu_t* response)
{
    // Exactly one character is accepted: "1" passes, while "01" or a "1" followed by a line feed
    // is answered with 4.06.
    char text[VELMARIC_API_PAYLOAD_MAX];
    // The length too, so that a zero byte cannot end the text early.
    if (velmaric_payload(request, text) != 1 || (text[0] != '0' && text[0] != '1')) {
        coap_pdu_set_code(response, COAP_RESPONSE_CODE_NOT_ACCEPTABLE);
        return;
    }
    velmaric_write_parameter(VELMARIC_API_MUTE, text[0] == '1' ? 1 : 0);
    coap_pdu_set_code(response, COAP_RESPONSE_CODE_VALID);
}

void hnd_get_preset(coap_resource_t*, coap_session_t*, const coap_pdu_t*,
                    const coap_string_t*, coap_pdu_t* response)
{
    velmaric_answer_text(response, "1", 1);
}

void hnd_put_preset(coap_resource_t*, coap_session_t*, const coap_pdu_t* request, const coap_string_t*,
                    coap_pdu_t* response)
{
    long number = 0;
    // Presets count from 1, so "0" is refused here, unlike for the source, where 0 is the lowest
    // value.
    if (!velmaric_payload_integer(request, 1, VELMARIC_API_PRESET_MAX, &number)) {
        coap_pdu_set_code(response, COAP_RESPONSE_CODE_NOT_ACCEPTABLE);
        return;
    }
    bridge_recall_preset(static_cast<uint32_t>(number));
    coap_pdu_set_code(response, COAP_RESPONSE_CODE_VALID);
}

void hnd_put_identify(coap_resource_t*, coap_session_t*, const coap_pdu_t*, const coap_string_t*,
                      coap_pdu_t* response)
{
    // The request's payload is not looked at, and the answer does not depend on an outcome of the
    // call.
    bridge_send_identify();
    coap_pdu_set_code(response, COAP_RESPONSE_CODE_CONTENT);
}

void hnd_put_ping(coap_resource_t*, coap_session_t*, const coap_pdu_t*, const coap_string_t*, coap_pdu_t* response)
{
    // Unlike identify, this answer depends on the governor: a false result becomes 5.04.
    coap_pdu_set_code(response,
                      bridge_ping_governor() ? COAP_RESPONSE_CODE_CONTENT : COAP_RESPONSE_CODE_GATEWAY_TIMEOUT);
}

void hnd_get_diagnostics(coap_resource_t*, coap_session_t*, const coap_pdu_t*,
                         const coap_string_t*, coap_pdu_t* response)
{
    // A copy of its own, so that the rows are formatted from this table and not from the bridge's
    // shared one.
    ChannelStatusTable table;
    copy_channel_table(&table);
    // On the stack of the server thread, for which start_velmaric_api asks 16384 bytes, so raising
    // BRIDGE_CHANNEL_RECORDS_MAX costs stack here. The longest line has 26 characters; 27 for each
    // row leaves room to spare.
    char text[VELMARIC_DIAGNOSTICS_BYTES];
    // Without the terminator, so that the first row follows the header's line feed directly.
    size_t length = sizeof(VELMARIC_DIAGNOSTICS_HEADER) - 1;
    memcpy(text, VELMARIC_DIAGNOSTICS_HEADER, length);
    // The variant's row count is capped at the number of records, which keeps both the table index
    // and the buffer size within bounds.
    uint32_t rows = std::min<uint32_t>(bridge_variant->diagnosticRows, BRIDGE_CHANNEL_RECORDS_MAX);
    for (uint32_t i = 0; i < rows; ++i) {
        const ChannelStatusRecord& record = table.records[i];
        int written = snprintf(text + length, sizeof(text) - length, "%d,%d,%d,%d,%d,%d,%d,%d,%d\n", record.channel,
                               record.temperatureFault, record.impedanceFault, record.ampProtect, record.limiterOn,
                               record.ampMute, record.dspUnresponsive, record.temperature, record.impedance);
        // snprintf reports the length it wanted, so a result that reaches the space left means a
        // cut line. Stopping before length grows leaves that line out and sends the complete ones.
        if (written < 0 || static_cast<size_t>(written) >= sizeof(text) - length)
            break;
        length += static_cast<size_t>(written);
    }
    velmaric_answer_text(response, text, length);
}

void hnd_get_input_meter(coap_resource_t*, coap_session_t*, const coap_pdu_t*,
                         const coap_string_t*, coap_pdu_t* response)
{
    // The age of the table is not checked here: the answer is the last value held, and
    // velmaric_turn renews the subscription when the values grow old.
    InputMeterTable table;
    copy_meter_table(&table);
    velmaric_answer_format(response, "%f",
                           static_cast<double>(velmaric_float(table.values[VELMARIC_API_INPUT_METER])));
}

// Creates one resource and adds it to the context, or returns null. A null handler leaves that
// method unregistered, and libcoap then answers it with 4.05.
coap_resource_t* velmaric_resource(coap_context_t* context, const char* path, coap_method_handler_t get,
                                   coap_method_handler_t put, bool observable)
{
    coap_str_const_t* uri = coap_new_str_const(reinterpret_cast<const uint8_t*>(path), strlen(path));
    if (uri == nullptr)
        return nullptr;
    // With this flag the resource owns the path string and frees it at its own end. If the
    // resource cannot be made, the string is still ours to delete.
    coap_resource_t* resource = coap_resource_init(uri, COAP_RESOURCE_FLAGS_RELEASE_URI);
    if (resource == nullptr) {
        coap_delete_str_const(uri);
        return nullptr;
    }
    if (get != nullptr)
        coap_register_handler(resource, COAP_REQUEST_GET, get);
    if (put != nullptr)
        coap_register_handler(resource, COAP_REQUEST_PUT, put);
    if (observable)
        coap_resource_set_get_observable(resource, 1);
    // From here on the context owns the resource and frees it with itself, so the returned pointer
    // must not be used after coap_free_context.
    coap_add_resource(context, resource);
    return resource;
}

} // namespace

void velmaric_api_add_resources(coap_context_t* context, VelmaricApiResources* resources)
{
    // The observed resources answer at once from the module's tables, and
    // their notifications run the handler again on the first request: they
    // stay outside the guard against copies.
    velmaric_resource(context, "param/input/1/source", velmaric_once<hnd_get_source>, velmaric_once<hnd_put_source>,
                      false);
    // A libcoap handler is a plain function pointer with no room for an extra argument, so the
    // template makes a separate wrapper for each wrapped handler.
    velmaric_resource(context, "param/input/1/gain", velmaric_once<hnd_get_gain>, velmaric_once<hnd_put_gain>, false);
    velmaric_resource(context, "param/input/1/mute", velmaric_once<hnd_get_mute>, velmaric_once<hnd_put_mute>, false);
    velmaric_resource(context, "action/preset", velmaric_once<hnd_get_preset>, velmaric_once<hnd_put_preset>, false);
    velmaric_resource(context, "action/identify", nullptr, velmaric_once<hnd_put_identify>, false);
    velmaric_resource(context, "action/ping", nullptr, velmaric_once<hnd_put_ping>, false);
    // Either result may be null when the resource could not be created; velmaric_turn tests for
    // that before notifying. A failure among the other paths only leaves that path out.
    resources->diagnostics = velmaric_resource(context, "status/diagnostics", hnd_get_diagnostics, nullptr, true);
    resources->inputMeter = velmaric_resource(context, "status/input_meter", hnd_get_input_meter, nullptr, true);
}
