#pragma once

#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/haverstrand/HvParamControls.h"
#include "panels/haverstrand/HvWidget.h"

#include <array>
#include <memory>

class QLabel;
class QPushButton;

namespace Ui {
class HvDanteWidget;
}

namespace zok {
class HaverstrandDataMap;
}

namespace zok::processor_ui {

class LimitedTextEdit;

// Points the binding at the named parameter with a new line edit of its own, limited
// to the parameter's longest text; a name the map lacks leaves the binding without one.
void bindLineEdit(HaverstrandDataMap* map, HvLineEditParam& binding, const char* key);

// The amplifier's identity, read-only, with the locator switch and the way to the
// firmware manager.
class HvSettingsDeviceInfoWidget : public HvWidget, public ParamChangeListener
{
    Q_OBJECT

public:
    static constexpr int identityRows = 6;

    HvSettingsDeviceInfoWidget(HaverstrandProcessor* processor, QWidget* parent);
    ~HvSettingsDeviceInfoWidget() override;

    void valueChanged(int parameterId, const QVariant& value) override;

    QPushButton* findMeButton() const { return findMe; }
    QPushButton* updateButton() const { return update; }
    // Null for a row whose parameter the amplifier lacks.
    QLineEdit* identityEdit(int row) const;

public slots:
    void onFindMeClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    QPushButton* findMe = nullptr;
    QPushButton* update = nullptr;
    HvParameterPtr locating;
    std::array<HvLineEditParam, identityRows> identity;
};

// The installation's descriptive texts, each written when its edit is finished, and
// the notes, written at every keystroke.
class HvSettingsSysInfoWidget : public HvWidget
{
    Q_OBJECT

public:
    static constexpr int systemRows = 7;

    HvSettingsSysInfoWidget(HaverstrandProcessor* processor, QWidget* parent);
    ~HvSettingsSysInfoWidget() override;

    QLineEdit* systemEdit(int row) const;
    LimitedTextEdit* notes() const { return notesEdit; }
    QLabel* counter() const { return notesCounter; }

public slots:
    void onTextChanged();

private:
    std::array<HvLineEditParam, systemRows> rows;
    QLabel* notesCounter = nullptr;
    HvParameterPtr notesHandle;
    LimitedTextEdit* notesEdit = nullptr;
};

// The state of the amplifier's Dante interface, read-only.
class HvSettingsDanteInfoWidget : public HvWidget, public ParamChangeListener
{
    Q_OBJECT

public:
    enum DanteItem : int {
        DanteSoftware,
        DanteFirmware,
        DanteIp,
        DanteMac,
        DanteLinkSpeed,
        DanteAes67,
        DanteName,
        DanteSampleRate,
        DanteClock,
        DanteMute,
        danteItems
    };

    HvSettingsDanteInfoWidget(HaverstrandProcessor* processor, QWidget* parent);
    ~HvSettingsDanteInfoWidget() override;

    void valueChanged(int parameterId, const QVariant& value) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showItem(int item);

    std::unique_ptr<Ui::HvDanteWidget> form;
    std::array<HvParameterPtr, danteItems> handles;
};

} // namespace zok::processor_ui
