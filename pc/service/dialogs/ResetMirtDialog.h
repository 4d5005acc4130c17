#pragma once

#include <QObject>

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QLabel;

namespace zok {

class DanteDeviceSpecificsYub;

// Asks which parts of one governor loudspeaker module to reboot: its Dante module,
// its governor and each of its DSPs. The choice is kept in the settings for the
// next time. The caller runs form() modally, then lets the object go.
class ResetMirtDialog : public QObject
{
    Q_OBJECT

public:
    explicit ResetMirtDialog(DanteDeviceSpecificsYub* specifics);
    ~ResetMirtDialog() override;

    // Null when the form could not be loaded.
    QDialog* form() const { return dialog; }

public slots:
    // OK is offered while any box is checked.
    void updateUI();
    // Stores the choice and sends the reboots, DSPs first, the Dante module last.
    void accept();

private:
    DanteDeviceSpecificsYub* specifics;
    QDialog* dialog = nullptr;
    QLabel* label = nullptr;
    QCheckBox* dsp1 = nullptr;
    QCheckBox* governor = nullptr;
    QCheckBox* dsp2 = nullptr;
    QCheckBox* brooklyn = nullptr;
    QCheckBox* dsp3 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};

} // namespace zok
