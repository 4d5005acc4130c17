/*
 * Offers five checkboxes and mirrors them in a bit mask that the caller reads through
 * selectionMask(). The constructor ticks the boxes and fills the mask itself; later changes reach
 * the mask through onCheckBox, which finds the bit from the text of the box that sent the signal.
 * The shortcut button moves the boxes and lets that slot update the mask.
 */
#include "model/dialogs/EqPasteSelectedDialog.h"

#include "gui/Theme.h"
#include "win/Dwm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>

namespace zok {

namespace {

// The rows of the boxes, top down; each box's text names its bit.
struct Row
{
    const char* text;
    int bit;
};

// Equalization must stay first, because onButtonEQOnly keeps boxes_[0], and the rows must not
// outnumber the five slots of boxes_.
constexpr Row rows[] = {{"Equalization", EqPasteSelectedDialog::Equalization},
                        {"Gain", EqPasteSelectedDialog::Gain},
                        {"Delay", EqPasteSelectedDialog::Delay},
                        {"Polarity", EqPasteSelectedDialog::Polarity},
                        {"Mute", EqPasteSelectedDialog::Mute}};

int bitOfText(const QString& text)
{
    for (const Row& row : rows)
        if (text == QLatin1String(row.text))
            return row.bit;
    return 0;
}

} // namespace

EqPasteSelectedDialog::EqPasteSelectedDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Paste Selected EQ"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (theme::darkTitleBar)
        win::dwmSetWindowAttribute(winId(), win::dwmUseImmersiveDarkMode, 1);

    auto* layout = new QGridLayout(this);
    int row = 0;
    for (const Row& entry : rows) {
        // The text is left untranslated, unlike the title, because bitOfText compares it with the
        // table.
        auto* box = new QCheckBox(QString::fromLatin1(entry.text), this);
        box->setChecked(true);
        // The box is connected only after it is ticked, so the slot misses that change and the bit
        // is set here.
        mask_ |= entry.bit;
        connect(box, &QCheckBox::stateChanged, this, &EqPasteSelectedDialog::onCheckBox);
        layout->addWidget(box, row, 0);
        boxes_[row++] = box;
    }
    auto* justEq = new QPushButton(tr("Just EQ"), this);
    connect(justEq, &QPushButton::clicked, this, &EqPasteSelectedDialog::onButtonEQOnly);
    layout->addWidget(justEq, 0, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, row, 0, 1, 2);
}

void EqPasteSelectedDialog::onCheckBox(int)
{
    const auto* box = qobject_cast<const QCheckBox*>(sender());
    if (!box)
        return;
    const int bit = bitOfText(box->text());
    // Unticking Gain from 31 gives 31 | 2 = 31, then 31 & ~2 = 29; a bit of 0 changes nothing.
    mask_ |= bit;
    if (!box->isChecked())
        mask_ &= ~bit;
}

void EqPasteSelectedDialog::onButtonEQOnly()
{
    boxes_[0]->setChecked(true);
    for (int row = 1; row < 5; ++row)
        boxes_[row]->setChecked(false);
}

} // namespace zok
