/*
 * Drives the dialog through its real widgets and checks the mask, the layout and the result code.
 * Boxes are found by grid row where the order matters and by text where it does not. The tests
 * build their own dialogs, so no selection carries over from one to the next.
 */
#include "model/dialogs/EqPasteSelectedDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zok {
namespace {

// Gives null when the dialog has no grid layout, the cell is empty or it holds something other
// than a checkbox.
QCheckBox* boxAt(EqPasteSelectedDialog& dialog, int row)
{
    auto* layout = qobject_cast<QGridLayout*>(dialog.layout());
    QLayoutItem* item = layout ? layout->itemAtPosition(row, 0) : nullptr;
    return item ? qobject_cast<QCheckBox*>(item->widget()) : nullptr;
}

// Gives null when no box has the text, which a caller must check unless it names a box known to
// exist.
QCheckBox* boxNamed(EqPasteSelectedDialog& dialog, const QString& text)
{
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        if (box->text() == text)
            return box;
    return nullptr;
}

TEST(EqPasteSelectedDialog, StartsWithEveryPartChosenAndNoHelpButton)
{
    EqPasteSelectedDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Paste Selected EQ");
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dialog.selectionMask(), 31);

    auto* layout = qobject_cast<QGridLayout*>(dialog.layout());
    ASSERT_NE(layout, nullptr);
    auto* justEq = qobject_cast<QPushButton*>(layout->itemAtPosition(0, 1)->widget());
    ASSERT_NE(justEq, nullptr);
    EXPECT_EQ(justEq->text(), "Just EQ");
    // The five boxes fill rows 0 to 4, so the button box starts in row 5.
    EXPECT_NE(qobject_cast<QDialogButtonBox*>(layout->itemAtPosition(5, 0)->widget()), nullptr);
}

TEST(EqPasteSelectedDialog, EachRowCarriesItsBit)
{
    // Written in screen order, with the bits as plain numbers so that a changed enum value fails
    // here; Delay (8) stands above Polarity (4).
    const struct
    {
        const char* text;
        int bit;
    } rows[] = {{"Equalization", 1}, {"Gain", 2}, {"Delay", 8}, {"Polarity", 4}, {"Mute", 16}};
    for (int row = 0; row < 5; ++row) {
        EqPasteSelectedDialog dialog;
        QCheckBox* box = boxAt(dialog, row);
        ASSERT_NE(box, nullptr) << row;
        EXPECT_EQ(box->text(), rows[row].text);
        EXPECT_TRUE(box->isChecked());
        box->setChecked(false);
        // For Delay this expects 31 & ~8 = 23.
        EXPECT_EQ(dialog.selectionMask(), 31 & ~rows[row].bit) << rows[row].text;
        box->setChecked(true);
        EXPECT_EQ(dialog.selectionMask(), 31) << rows[row].text;
    }
}

TEST(EqPasteSelectedDialog, UncheckingGainAndMuteLeavesThirteen)
{
    EqPasteSelectedDialog dialog;
    boxNamed(dialog, "Gain")->setChecked(false);
    boxNamed(dialog, "Mute")->setChecked(false);
    // 31 - 2 - 16 = 13, which is Equalization 1, Polarity 4 and Delay 8.
    EXPECT_EQ(dialog.selectionMask(), 13);
    // Called by anything but a box, the slot leaves the mask alone.
    ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "onCheckBox", Q_ARG(int, Qt::Unchecked)));
    EXPECT_EQ(dialog.selectionMask(), 13);
}

TEST(EqPasteSelectedDialog, JustEqLeavesOnlyTheBandsWhateverWasChecked)
{
    // Starting with Equalization unticked shows that the button also ticks that box again, not
    // just clears the others.
    for (const char* unchecked : {"Equalization", "Delay", ""}) {
        EqPasteSelectedDialog dialog;
        if (QCheckBox* box = boxNamed(dialog, unchecked))
            box->setChecked(false);
        // findChild looks at direct children before deeper ones, so it finds this button and not
        // Ok or Cancel, which sit inside the button box.
        dialog.findChild<QPushButton*>()->click();
        EXPECT_EQ(dialog.selectionMask(), 1) << unchecked;
        EXPECT_TRUE(boxAt(dialog, 0)->isChecked());
    }
}

TEST(EqPasteSelectedDialog, AButtonBoxAcceptsAndRejects)
{
    EqPasteSelectedDialog dialog;
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    dialog.show();
    buttons->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Cancel has closed the dialog, so it is shown again; Accepted must then replace the Rejected
    // left from before.
    dialog.show();
    buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
} // namespace zok
