/*
 * Answers no CUSTOM DIAGNOSTIC message: the handler returns 0 whatever arrives.
 */
#include "governor/ChannelDiagnostic.h"
#include "mandolin/MandolinIds.h"

int MANDOLIN_handle_CUSTOM_DIAGNOSTIC(PortDesc* port, MandolinContext* context)
{
    (void)port;
    (void)context;
    return 0;
}
