#pragma once

#include "devices/haverstrand/HvChannelInfo.h"
#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/ProcessorButtons.h"

#include <QWidget>

namespace zok::processor_ui {

// One input of a zone's restriction grid: a tick on green while the zone may take it,
// a cross on red while it may not, and a red "P" while it is the zone's primary input,
// which cannot be forbidden.
class HvRestrictButton : public UsefulButton, public ParamChangeListener
{
    Q_OBJECT

public:
    static constexpr int side = 20;

    // The parameter may be null: the button then only reports its toggles.
    HvRestrictButton(HvParameter* enableParameter, HvChannelInfo channel);

    void valueChanged(int parameterId, const QVariant& value) override;

    HvChannelInfo channel() const { return inputChannel; }
    bool isPrimary() const { return primary; }
    // Disabled exactly while primary.
    void setPrimary(bool primary);
    bool isPaired() const { return paired; }
    void setPaired(bool pairedFlag) { paired = pairedFlag; }
    HvParameter* parameter() const { return enable.get(); }

signals:
    void changed(HvChannelInfo channel, bool enabled, bool paired);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onToggled(bool checked);

    HvParameterPtr enable;
    HvChannelInfo inputChannel;
    bool primary = false;
    bool paired = false;
};

// The two buttons of a stereo-capable input pair. While the pair's first input is
// joined in stereo, its button stands centred under a bracket for both and the
// second is hidden.
class HvRestrictStereoWidget : public QWidget, public ParamChangeListener
{
    Q_OBJECT

public:
    // The stereo parameter and the second button may be null.
    HvRestrictStereoWidget(HvParameter* stereoParameter, HvChannelInfo channel, HvRestrictButton* first,
                           HvRestrictButton* second);
    ~HvRestrictStereoWidget() override;

    void applyStereo(bool stereo);
    void valueChanged(int parameterId, const QVariant& value) override;

    bool isStereo() const { return stereo; }
    HvChannelInfo channel() const { return firstChannel; }

signals:
    void restrictionChanged(HvChannelInfo channel, bool enabled, bool is_stereo);

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void onRestrictionChanged(HvChannelInfo channel, bool enabled, bool paired);

private:
    QPointer<HvParameter> stereoParameter;
    HvChannelInfo firstChannel;
    bool stereo = false;
};

} // namespace zok::processor_ui
