// A second device on the simulated Dante network, run as a process of its
// own by the tests: it registers under the name on its command line
// (--name=NAME) through the kit's ConMon client, prints "ready" once it
// takes control messages, and sends every control message back to its
// sender, byte for byte, under the same vendor id.

#include "dantekit/ConMonKit.h"

#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>

namespace {

aud_result answered = -1;

void onResult(conmon_client*, conmon_request_ref, aud_result result)
{
    answered = result;
}

void onControl(conmon_client* client, const conmon_message_info* head, const conmon_message_data* body)
{
    conmon_client_send_control_message(client, nullptr, nullptr, head->sourceName, CONMON_INSTANCE_ANY,
                                       head->vendorId, body->data, head->bodySize);
}

void serve(conmon_client* client, int timeoutMs)
{
    conmon_socket_list sockets{};
    conmon_client_sockets(client, &sockets);
    pollfd ready{sockets.socket[0], POLLIN, 0};
    poll(&ready, 1, timeoutMs);
    conmon_client_process_pending(client, nullptr);
}

bool await(conmon_client* client, aud_result made)
{
    if (made != AUD_RESULT_OK)
        return false;
    answered = -1;
    for (int pass = 0; pass < 500 && answered == -1; ++pass)
        serve(client, 10);
    return answered == AUD_RESULT_OK;
}

} // namespace

int main(int argc, char** argv)
{
    std::string name;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--name=", 7) == 0)
            name = argv[i] + 7;
    }
    if (name.empty()) {
        std::fprintf(stderr, "usage: %s --name=NAME\n", argv[0]);
        return 2;
    }
    aud_env* environment = nullptr;
    if (aud_env_open(&environment) != AUD_RESULT_OK)
        return 1;
    conmon_client_settings* config = conmon_client_settings_new("DanteKitEchoPeer");
    conmon_client_settings_name(config, name.c_str());
    conmon_client* client = nullptr;
    const aud_result created = conmon_client_create(environment, config, &client);
    conmon_client_settings_free(config);
    if (created != AUD_RESULT_OK)
        return 1;
    if (!await(client, conmon_client_open_connection(client, onResult, nullptr)) ||
        !await(client, conmon_client_register_control_messages(client, onResult, nullptr, onControl))) {
        std::fprintf(stderr, "could not register as %s\n", name.c_str());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        serve(client, 100);
}
