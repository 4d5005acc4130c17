#pragma once

#include "core/tests/SettingsFixture.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/MeterLayout.h"
#include "definitions/OperatingMode.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/TarixManager.h"
#include "devices/tarix/WEXADiscoveryService.h"
#include "panels/ProcWidget.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QAbstractButton>

#include <gtest/gtest.h>

namespace zok::testing {

// The demo amplifier of the Tovra panels (tests/data/tovra-panels-amplifier.xml).
inline QString tovraPanelsProductPath()
{
    return QStringLiteral(TOVRA_PANELS_DATA "/tovra-panels-amplifier.xml");
}

// With meters, the product's one operating mode shows them.
inline bool addTovraPanelsProduct(const QString& ident, AcousticType type, const QString& path,
                                  const MeterLayout& meters = MeterLayout())
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    ZokDefinitionFile definition;
    definition.ident = ident;
    definition.acousticData = std::make_unique<AcousticData>();
    definition.acousticData->type = type;
    if (!meters.inputs.isEmpty() || !meters.outputs.isEmpty()) {
        definition.acousticData->operatingModes.resize(1);
        definition.acousticData->operatingModes.first().meters = meters;
    }
    definition.networkData = std::make_unique<NetworkData>();
    definition.networkData->setDeviceType(NetworkDeviceType::Tarix);
    // The parameter-file key of the models whose parameters the Tovra maps know.
    definition.networkData->param_file = QStringLiteral("Roded");
    if (!definition.networkData->tarixParameters.load(QString::fromUtf8(file.readAll())))
        return false;
    DefinitionLibrary::instance()->addDefinition(definition);
    return true;
}

// The id of the output's or input's parameter whose name ends with the suffix; -1
// when it has none.
inline int paramId(TovraChanMap* channel, const char* suffix)
{
    int id = -1;
    return channel && channel->findParamBySuffix(QLatin1String(suffix), &id) ? id : -1;
}

// The labels of a panel's rows that show, top to bottom.
inline QStringList shownRows(const processor_ui::ProcWidget& panel)
{
    QStringList labels;
    for (const ProcRowControl* control : panel.rowControls()) {
        if (!control->container->isVisibleTo(&panel))
            continue;
        if (control->label)
            labels << control->label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(control->control))
            labels << button->text();
    }
    return labels;
}

// The demo amplifier as the KVQ7116 amplifier and the KV72 processor, and the
// amplifier of unusual names as the KVQ7120.
class TovraPanelProducts : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        DefinitionLibrary::instance()->unload();
        ASSERT_TRUE(
            addTovraPanelsProduct(QStringLiteral("KVQ7116"), AcousticType::Amplifier, tovraPanelsProductPath()));
        ASSERT_TRUE(addTovraPanelsProduct(QStringLiteral("KV72"), AcousticType::Processor, tovraPanelsProductPath()));
        ASSERT_TRUE(addTovraPanelsProduct(QStringLiteral("KVQ7120"), AcousticType::Amplifier,
                                          QStringLiteral(TOVRA_PANELS_DATA "/tovra-panels-edge-amplifier.xml")));
    }

    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OnlineDeviceManager::deleteInstance();
        TarixManager::deleteInstance();
        WEXADiscoveryService::deleteInstance();
        DefinitionLibrary::instance()->unload();
        SettingsFixture::TearDown();
    }
};

} // namespace zok::testing
