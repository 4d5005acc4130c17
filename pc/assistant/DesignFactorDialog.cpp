/*
 * Lets the user pick the design factor on a loaded form and keeps it in the workspace settings.
 * The stored value sets slider and label at the start; accepting the dialog writes a changed value
 * back and refreshes the model, if one is set.
 */
#include "assistant/DesignFactorDialog.h"

#include "core/WorkspaceSettings.h"
#include "gui/Theme.h"
#include "model/Model.h"

#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QSettings>
#include <QSlider>

namespace zok {

namespace {

const QString factorKey = QStringLiteral("designFactor");

} // namespace

DesignFactorDialog::DesignFactorDialog(QWidget* form, QObject* parent) : LoadedFormDialog(form, parent)
{
    if (!form)
        return;
    prepareDialogWindow(form, theme::isDark);
    slider_ = formChild<QSlider>("horizontalSliderDesignFactor");
    auto* value = formChild<QLabel>("labelDesignFactorFormValue");
    const int factor = storedFactor(defaultFactor);
    if (slider_) {
        slider_->setValue(factor);
        if (value)
            connect(slider_, &QSlider::valueChanged, value, qOverload<int>(&QLabel::setNum));
    }
    // Set directly, because the slider got its value before it was connected to the label.
    if (value)
        value->setNum(factor);
    if (auto* dialog = qobject_cast<QDialog*>(form))
        connect(dialog, &QDialog::accepted, this, &DesignFactorDialog::saveDesignFactorUserSetting);
    if (QLayout* layout = form->layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
}

int DesignFactorDialog::exec()
{
    auto* dialog = qobject_cast<QDialog*>(form());
    return dialog ? dialog->exec() : 0;
}

int DesignFactorDialog::storedFactor(int absent)
{
    const QVariant stored = WorkspaceSettings::instance()->settings->value(factorKey);
    bool number = false;
    const int factor = stored.toInt(&number);
    // Text that is no number and values outside the limits count as absent.
    return number && factor >= lowestFactor && factor <= highestFactor ? factor : absent;
}

void DesignFactorDialog::saveDesignFactorUserSetting()
{
    // An accepted but unchanged factor causes neither a write nor a refresh.
    if (slider_ && slider_->value() != storedFactor(-1)) {
        WorkspaceSettings::instance()->settings->setValue(factorKey, slider_->value());
        if (model_)
            model_->refresh();
    }
    // Forgotten after every accept, saved or not.
    model_ = nullptr;
}

} // namespace zok
