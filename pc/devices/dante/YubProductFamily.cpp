#include "devices/dante/DanteDeviceSpecificsYub.h"

#include "devices/dante/DanteDeviceSpecificsYubPrivate.h"
#include "devices/dante/YubParameterTransfer.h"
#include "service/services/DanteThreadItem.h"

namespace zok {

namespace {

enum : int {
    SoftwareInfoWaitMs = 2500,
    FirstDspNode = 3,
    LastDspNode = 5
};

} // namespace

bool DanteDeviceSpecificsYub::hasImpedance() const { return true; }

int DanteDeviceSpecificsYub::processorMask() const { return 15; }

void DanteDeviceSpecificsYub::copyProductState(const DanteDeviceSpecificsYub& source)
{
    if (!cloning)
        copyFrom(source);
}

DanteDeviceSpecifics* DanteDeviceSpecificsYub::finishClone(DanteDeviceSpecificsYub* copy) const
{
    copy->cloning = true;
    copy->copyProductState(*this);
    copy->cloning = false;
    return copy;
}

quint8 DanteDeviceSpecificsYub::nextSequence()
{
    return d->nextSequence();
}

bool DanteDeviceSpecificsYub::requestSoftwareInfo(DanteThreadItem* worker, int node, std::vector<quint32>& kinds,
                                                  std::vector<quint32>& versions, quint32& status)
{
    kinds.clear();
    versions.clear();
    status = 0;
    const bool governor = node == PrivateImpl::NodeGovernor;
    if (!worker || (!governor && (node < FirstDspNode || node > LastDspNode)))
        return false;

    yubtransfer::ReplyRecordScope scope(worker);

    uint32_t innerWords[2] = {};
    MandolinMsg inner{};
    inner.payload = innerWords;
    uint32_t outerWords[4] = {};
    MandolinMsg outer{};
    outer.payload = outerWords;
    const quint8 sequence = d->nextSequence();
    d->codec.MandolinMsg_buildGetSoftwareInfo(&inner, sequence);
    const MandolinMsg* request = &inner;
    if (!governor) {
        d->codec.MandolinMsg_buildNested(&outer, sequence, &inner, uint32_t(node));
        request = &outer;
    }
    if (!d->sendAndWait(request, worker, SoftwareInfoWaitMs))
        return false;
    status = quint32(scope.record.error);
    if (status == 0) {
        kinds = scope.record.softwareKinds;
        versions = scope.record.softwareVersions;
    }
    return true;
}

} // namespace zok
