#pragma once

#include "devices/processor/Sablink.h"
#include "devices/processor/services/SablinkFile.h"
#include "devices/processor/services/tests/SablinkFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace zok::testing {

// A two-way cabinet whose Sablink file is installed in the settings folder.
inline QString cabinetSablinkId()
{
    return QStringLiteral("Demo/cabinet.sbk2");
}

// Its file: legs "LF" and "HF".
inline bool installCabinetSablink()
{
    SampleSablink sample;
    sample.legs = {SampleLeg{}, SampleLeg{}};
    sample.legs[1].name = "HF";
    const QString path = sablinkFilePath(cabinetSablinkId());
    return QDir().mkpath(QFileInfo(path).path()) && writeSablinkFile(path, sablinkBytes(sample));
}

inline void removeCabinetSablink()
{
    QFile::remove(sablinkFilePath(cabinetSablinkId()));
}

// The cabinet on input 1 with its legs on outputs 1 and 2, the first at the distance.
inline Sablink* cabinetSablink(double firstDistance = 0.0)
{
    auto* node = new Sablink();
    node->id = cabinetSablinkId();
    node->version = QStringLiteral("B2");
    node->inputChannel = 1;
    for (int i = 0; i < 2; ++i) {
        SablinkLeg leg;
        leg.index = i;
        leg.outputChannel = i;
        leg.amp = {QStringLiteral("Rack"), 32.0, 100.0, 1250.0, 8.0};
        leg.ampGain = 20.0;
        leg.listDist = i == 0 ? firstDistance : 0.0;
        node->legs.push_back(leg);
    }
    return node;
}

} // namespace zok::testing
