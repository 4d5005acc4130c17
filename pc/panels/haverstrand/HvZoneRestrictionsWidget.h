#pragma once

#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/haverstrand/HvWidget.h"

#include <vector>

namespace zok::processor_ui {

class HvRestrictButton;

// A zone's "Restrictions" panel: a grid of one button per input the zone could take,
// a row per input bank, in the order of the amplifier's list of primary inputs. The
// zone's source panel follows every change to offer only allowed inputs.
class HvZoneRestrictionsWidget : public HvWidget, public ParamChangeListener
{
    Q_OBJECT

public:
    static constexpr int headerColumnsAtMost = 4;

    HvZoneRestrictionsWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent = nullptr);
    ~HvZoneRestrictionsWidget() override;

    // Run once after construction; builds nothing without a data map.
    void build();
    void valueChanged(int parameterId, const QVariant& value) override;

    // Every button, in the order of the list's items; the generator's is in no grid.
    const std::vector<HvRestrictButton*>& buttons() const { return restrictButtons; }

signals:
    void restrictionChanged(HvChannelInfo restrChan, bool enabled, bool is_stereo);

public slots:
    void onToggleAllow(int state);

private:
    void markPrimary(int current);

    std::vector<HvRestrictButton*> restrictButtons;
    HvParameterPtr primarySource;
};

} // namespace zok::processor_ui
