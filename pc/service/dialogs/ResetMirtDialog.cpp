/*
 * Loads a dialog form, sets its check boxes from the stored settings and, on accept, sends a
 * reboot request for each part whose box is checked. The constructor finds the form's widgets by
 * name and drops the boxes of DSPs that the module's processor mask lacks. updateUI and accept
 * then work with the pointers that are left, so a null pointer stands for a part that is not
 * offered. The requests go out one after another on the calling thread.
 */
#include "service/dialogs/ResetMirtDialog.h"

#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QThread>

namespace zok {

namespace {

const char* const resetFormPath = ":/sonoplexisUiFiles/dialogs/resetMirtDialog/ResetMirtDialog.ui";

// Each request leaves the module a moment before the next.
constexpr int rebootPauseMs = 100;

QSettings& settings() { return *WorkspaceSettings::instance()->settings; }

} // namespace

ResetMirtDialog::ResetMirtDialog(DanteDeviceSpecificsYub* moduleSpecifics) : specifics(moduleSpecifics)
{
    dialog = qobject_cast<QDialog*>(loadForm(QLatin1String(resetFormPath), nullptr));
    if (!dialog)
        return;
    prepareDialogWindow(dialog, theme::darkTitleBar);
    // Without specifics the mask is 0, which hides the boxes of the second and third DSP.
    const int mask = specifics ? specifics->processorMask() : 0;
    label = dialog->findChild<QLabel*>(QStringLiteral("label"));
    dsp1 = dialog->findChild<QCheckBox*>(QStringLiteral("dsp1"));
    governor = dialog->findChild<QCheckBox*>(QStringLiteral("governor"));
    dsp2 = dialog->findChild<QCheckBox*>(QStringLiteral("dsp2"));
    brooklyn = dialog->findChild<QCheckBox*>(QStringLiteral("brooklyn"));
    dsp3 = dialog->findChild<QCheckBox*>(QStringLiteral("dsp3"));
    buttonBox = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    // Clearing the pointer as well as hiding the box keeps the part out of the later loops: it is
    // not rebooted, and accept leaves its stored choice as it was for a module that has this DSP.
    if (dsp2 && !(mask & DanteDeviceSpecificsYub::Dsp2Bit)) {
        dsp2->hide();
        dsp2 = nullptr;
    }
    if (dsp3 && !(mask & DanteDeviceSpecificsYub::Dsp3Bit)) {
        dsp3->hide();
        dsp3 = nullptr;
    }
    const DanteDevice* device = specifics ? findParentDanteDevice(specifics) : nullptr;
    if (label)
        label->setText(label->text().arg(device ? device->name() : QString()));
    if (buttonBox)
        connect(buttonBox, &QDialogButtonBox::accepted, this, &ResetMirtDialog::accept);
    // The keys must match those in accept, which writes what is read here. A key that is not
    // stored yet counts as checked.
    const std::pair<QCheckBox*, const char*> boxes[] = {{brooklyn, "resetMirt/brooklyn"},
                                                        {governor, "resetMirt/governor"},
                                                        {dsp1, "resetMirt/dsp1"},
                                                        {dsp2, "resetMirt/dsp2"},
                                                        {dsp3, "resetMirt/dsp3"}};
    for (const auto& box : boxes) {
        if (!box.first)
            continue;
        connect(box.first, &QCheckBox::clicked, this, &ResetMirtDialog::updateUI);
        box.first->setChecked(settings().value(QLatin1String(box.second), true).toBool());
    }
    // With a single DSP on offer the number in its caption would say nothing.
    if (dsp1 && !dsp2 && !dsp3)
        dsp1->setText(tr("DSP"));
}

// The form was loaded without a parent, so this object has to delete it; a form that failed to
// load is null, which delete ignores.
ResetMirtDialog::~ResetMirtDialog() { delete dialog; }

void ResetMirtDialog::updateUI()
{
    QPushButton* ok = buttonBox ? buttonBox->button(QDialogButtonBox::Ok) : nullptr;
    if (!ok)
        return;
    bool any = false;
    for (QCheckBox* box : {brooklyn, governor, dsp1, dsp2, dsp3})
        any = any || (box && box->isChecked());
    ok->setEnabled(any);
}

void ResetMirtDialog::accept()
{
    const std::pair<QCheckBox*, const char*> boxes[] = {{brooklyn, "resetMirt/brooklyn"},
                                                        {governor, "resetMirt/governor"},
                                                        {dsp1, "resetMirt/dsp1"},
                                                        {dsp2, "resetMirt/dsp2"},
                                                        {dsp3, "resetMirt/dsp3"}};
    for (const auto& box : boxes)
        if (box.first)
            settings().setValue(QLatin1String(box.second), box.first->isChecked());
    // The choice is stored by now, even when there is no module to reboot.
    if (!specifics)
        return;
    const std::pair<QCheckBox*, int> parts[] = {{dsp3, DanteDeviceSpecificsYub::Dsp3Bit},
                                                {dsp2, DanteDeviceSpecificsYub::Dsp2Bit},
                                                {dsp1, DanteDeviceSpecificsYub::Dsp1Bit},
                                                {governor, DanteDeviceSpecificsYub::GovernorBit}};
    // With dsp2 and governor checked, dsp2 is sent, 100 ms pass, the governor is sent and another
    // 100 ms pass before the Dante module's turn. The sleep blocks this thread, for 400 ms when
    // all four are checked.
    for (const auto& part : parts) {
        if (!part.first || !part.first->isChecked())
            continue;
        specifics->rebootNodes(part.second);
        QThread::msleep(rebootPauseMs);
    }
    // This part is rebooted through its device and not by a bit of rebootNodes, so it has no entry
    // in parts.
    if (brooklyn && brooklyn->isChecked())
        if (DanteDevice* device = findParentDanteDevice(specifics))
            device->requestReboot();
}

} // namespace zok
