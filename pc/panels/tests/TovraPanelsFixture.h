#pragma once

#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/processor/tests/TarixProductFixture.h"
#include "devices/processor/tests/TarixProductLibrary.h"
#include "panels/ProcWidget.h"

#include <QLabel>
#include <QAbstractButton>

#include <gtest/gtest.h>

namespace zok::testing {

// The demo amplifier of the Tovra panels (tests/data/tovra-panels-amplifier.xml).
inline QString tovraPanelsProductPath()
{
    return QStringLiteral(TOVRA_PANELS_DATA "/tovra-panels-amplifier.xml");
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
class TovraPanelProducts : public TarixProductLibrary
{
protected:
    void SetUp() override
    {
        TarixProductLibrary::SetUp();
        ASSERT_TRUE(
            addTarixProductFile(QStringLiteral("KVQ7116"), AcousticType::Amplifier, tovraPanelsProductPath()));
        ASSERT_TRUE(addTarixProductFile(QStringLiteral("KV72"), AcousticType::Processor, tovraPanelsProductPath()));
        ASSERT_TRUE(addTarixProductFile(QStringLiteral("KVQ7120"), AcousticType::Amplifier,
                                        QStringLiteral(TOVRA_PANELS_DATA "/tovra-panels-edge-amplifier.xml")));
    }
};

} // namespace zok::testing
