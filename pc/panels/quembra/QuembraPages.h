#pragma once

#include "panels/TitledPage.h"
#include "panels/quembra/PresetsWidgetQuembra.h"

#include <QPointer>

namespace zok {
class QuembraProcessor;
}

namespace zok::processor_ui {

// The least forms of a Quembra amplifier's pages and panels: each holds its
// processor and shows its title; the Quembra panels fill them.

class InOutSetupWidget : public TitledPage
{
    Q_OBJECT

public:
    explicit InOutSetupWidget(QuembraProcessor* processor, QWidget* parent = nullptr);

private:
    QPointer<QuembraProcessor> processor;
};

class DanteRoutingWidget : public TitledPage
{
    Q_OBJECT

public:
    explicit DanteRoutingWidget(QuembraProcessor* processor, QWidget* parent = nullptr);

private:
    QPointer<QuembraProcessor> processor;
};

} // namespace zok::processor_ui
