#pragma once

#include "devices/processor/services/ParamChangeListener.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraPayload.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QLineEdit;

namespace Ui {
class InOutSetupWidget;
}

namespace zok {

class QuembraParameter;
class QuembraProcessor;

namespace processor_ui {

class AESLinkOutputWidget;
class BoxyWidget;

// The "In/Out" tab of a Quembra amplifier: the names of its analog and digital
// inputs, the AES/EBU input switch (whose state hatches the inputs it takes away)
// and the AES/EBU link outputs.
class InOutSetupWidget : public QWidget, public QuembraPayloadListener, public ParamChangeListener
{
    Q_OBJECT

public:
    static constexpr int nameEntries = 8;

    explicit InOutSetupWidget(QuembraProcessor* processor, QWidget* parent = nullptr);
    ~InOutSetupWidget() override;

    void setDigitalEnabled(bool enabled);

    void payloadChanged(QuembraPayload* payload) override;
    void valueChanged(int parameterId, const QVariant& value) override;

    BoxyWidget* analogBox() const { return analog; }
    BoxyWidget* digitalBox() const { return digital; }
    // Null without a processor's data map.
    AESLinkOutputWidget* linkOutputs() const { return links; }

public slots:
    void onEditFinished();
    void onDigitalEnableClicked();

private:
    struct NameEntry
    {
        QuembraParameter* parameter = nullptr;
        QLineEdit* edit = nullptr;
    };

    void showNames();
    // The data map while it lives; its parameters go with it.
    QuembraDataMap* liveMap() const { return dataMap; }

    std::array<NameEntry, nameEntries> names{};
    QuembraParameter* digitalEnable = nullptr;
    int labelsPayloadId = -1;
    std::unique_ptr<Ui::InOutSetupWidget> ui;
    QuembraProcessor* processor;
    QPointer<QuembraDataMap> dataMap;
    BoxyWidget* analog = nullptr;
    BoxyWidget* digital = nullptr;
    AESLinkOutputWidget* links = nullptr;
};

} // namespace processor_ui
} // namespace zok
