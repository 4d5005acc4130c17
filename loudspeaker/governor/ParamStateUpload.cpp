#include "governor/ParamStateUpload.h"

#include "governor/PortDesc.h"

void PRM_SendStateReset(PortDesc* port)
{
    port->stateUpload = PortStateUpload{};
    port->stateUpload.state = PRM_UPLOAD_IDLE;
    port->stateUpload.stepDelay = -1;
}

void PRM_SendStateStart(PortDesc* port, int32_t state)
{
    PortStateUpload* upload = &port->stateUpload;
    upload->state = state;
    upload->tries = 0;
    upload->retryDelay = 0;
    upload->pending = 0;
    upload->lastKind = 0;
    upload->stepDelay = -1;
}

void PRM_SendStateProcessMSec(PortDesc* port, int elapsedMs)
{
    (void)port;
    (void)elapsedMs;
}

MandolinMsg PRM_UploadMsg;
uint32_t PRM_UploadPayload[PRM_UPLOAD_PAYLOAD_WORDS + 1];

void prm_UploadMessageInit(void)
{
}
