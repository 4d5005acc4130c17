/*
 * Decides which equalization a group starts with when it replaces an array of the other kind.
 * offerEqualizerCopy first gives the group a fresh equalizer with a preset, then runs the dialog,
 * and copies the old settings over the preset unless the defaults were chosen. The answer travels
 * in useDefaultEq_ and not in the dialog's result code.
 */
#include "assistant/CopyEqDialog.h"

#include "gui/ThemedMessageBox.h"
#include "model/Equalizer.h"
#include "model/LineArrayGroup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zok {

CopyEqDialog::CopyEqDialog(QWidget* parent)
    : QDialog(parent)
    , label(new QLabel(this))
{
    setWindowTitle(tr("Array Type Changed"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    label->setText(tr("The array type has changed. ")
                   + tr("Do you wish to keep the current EQ settings\nor use the default EQ settings for the new "
                        "array type?"));
    auto* keepButton = new QPushButton(tr("Keep EQ"), this);
    auto* defaultButton = new QPushButton(tr("Default EQ"), this);
    keepButton->setObjectName(QStringLiteral("keepEqButton"));
    defaultButton->setObjectName(QStringLiteral("defaultEqButton"));
    // Enter keeps the equalization, the same outcome as closing the dialog.
    keepButton->setDefault(true);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(keepButton);
    buttons->addWidget(defaultButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(buttons);

    connect(keepButton, &QPushButton::clicked, this, &CopyEqDialog::keep);
    connect(defaultButton, &QPushButton::clicked, this, &CopyEqDialog::discard);
    applyThemedTitleBar(this);
}

// Both answers accept the dialog, so only the flag tells them apart.
void CopyEqDialog::keep()
{
    useDefaultEq_ = false;
    accept();
}

void CopyEqDialog::discard()
{
    useDefaultEq_ = true;
    accept();
}

void offerEqualizerCopy(QWidget* parent, const AbstractLineArray* oldArray, LineArrayGroup* newGroup)
{
    if (!newGroup)
        return;
    const bool newIsSubs = newGroup->allItemsSubwoofers();
    // Asks only when the kind changes: full-range to subwoofers only or back. A new array, or one
    // of the same kind, leaves the group's equalizer untouched.
    if (!oldArray || oldArray->allItemsSubwoofers() == newIsSubs)
        return;
    // The fresh equalizer is the group's before the question; keeping the old
    // equalization then goes through its setters, whose signals tell its watchers.
    const bool subwooferDefaults = newIsSubs && newGroup->hasSteerableItem();
    // The steerable preset needs a group of subwoofers only; a steerable item in a mixed group
    // still gets the plain one.
    auto* equalizer =
        new Equalizer(newGroup, subwooferDefaults ? Equalizer::SteerableSubwooferPreset : Equalizer::PlainPreset);
    newGroup->replaceEqualizer(equalizer);
    CopyEqDialog dialog(parent);
    dialog.exec();
    // An old array without an equalizer has nothing to copy, so the preset stays even when the
    // user chose to keep.
    if (!dialog.useDefaultEq() && oldArray->equalizer())
        equalizer->EQData::copyFrom(*oldArray->equalizer());
}

} // namespace zok
