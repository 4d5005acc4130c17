// The "Dante" tab on the fixture amplifier without a network: its form, the names of
// the receive channels and the latency compensation's controls.
#include "panels/quembra/DanteRoutingWidget.h"
#include "panels/quembra/tests/QuembraPanelsFixture.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

using namespace zok;
using namespace zok::processor_ui;
using zok::quembra_panels_test::QuembraPanels;

class QuembraDanteTab : public QuembraPanels
{
protected:
    // Returns void because ASSERT_TRUE can only be used in a function without a result. The widget
    // takes `amplifier`, so build() comes first.
    void open()
    {
        build();
        tab = std::make_unique<DanteRoutingWidget>(amplifier);
        tab->resize(760, 420);
        tab->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    }
    void TearDown() override
    {
        // The tab was built on the fixture's amplifier, so it goes before the base tears down.
        tab.reset();
        QuembraPanels::TearDown();
    }
    std::unique_ptr<DanteRoutingWidget> tab;
};

TEST_F(QuembraDanteTab, ANameIsWrittenOnReturnAndOnLeavingTheField)
{
    open();
    // Row 0 is committed with Return, row 7 by moving the focus to another field.
    for (int row : {0, 7}) {
        QLineEdit* edit = tab->row(row).nameEdit;
        EXPECT_EQ(tab->row(row).shortName, QStringLiteral("Dnt%1").arg(row + 1));
        // The field needs the focus first: QLineEdit reports the end of an edit when it loses
        // focus, and setText() alone does not report one.
        edit->setFocus();
        edit->setText(QStringLiteral("Rx %1 with a long name").arg(row));
        if (row == 0)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            tab->row(0).nameEdit->setFocus();
        // Rows count from 0 and members from 1, so row 7 writes dante_input#8_name. The stored
        // name is cut to 15 characters: "Rx 0 with a long name" becomes "Rx 0 with a lon".
        EXPECT_EQ(member(QStringLiteral("ampli/dev_labels/dante_input#%1_name").arg(row + 1)).value().toString(),
                  QStringLiteral("Rx %1 with a lon").arg(row));
    }
    // The amplifier's names show, as its report brings them.
    member(QStringLiteral("ampli/dev_labels/dante_input#3_name")).setValue(QStringLiteral("Band"));
    EXPECT_EQ(tab->row(2).nameEdit->text(), "Band");
}

TEST_F(QuembraDanteTab, WithoutADeviceTheRoutingIsNotAvailableAndTheDelayIsBound)
{
    open();
    EXPECT_EQ(tab->findChild<QLabel*>(QStringLiteral("labelDanteChannel"))->text(),
              "Dante Channel Routing -- Not Available");
    for (int i = 0; i < DanteRoutingWidget::danteRows; ++i) {
        EXPECT_FALSE(tab->row(i).routingEdit->isEnabled());
        EXPECT_FALSE(tab->row(i).editButton->isEnabled());
        EXPECT_TRUE(tab->row(i).routingEdit->isReadOnly());
    }
    auto* box = tab->findChild<QCheckBox*>(QStringLiteral("checkBoxDanteDelayEnable"));
    auto* spin = tab->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBoxDanteDelay"));
    ASSERT_TRUE(box && spin);
    EXPECT_EQ(box->text(), "Analog/AES Compensation for Dante Latency");
    EXPECT_GE(box->width(), box->sizeHint().width()) << "not cut";
    // Below the routing column, right-aligned with the spin box after the check box.
    auto* routing = tab->row(7).routingEdit;
    // mapTo() brings both widgets into the tab's coordinates, so the comparison holds whatever
    // their parents are.
    EXPECT_GT(box->mapTo(tab.get(), QPoint(0, 0)).y(), routing->mapTo(tab.get(), QPoint(0, routing->height())).y());
    EXPECT_LT(box->mapTo(tab.get(), QPoint(0, 0)).x(), spin->mapTo(tab.get(), QPoint(0, 0)).x());
    EXPECT_GT(box->mapTo(tab.get(), QPoint(0, 0)).x(), tab->width() / 4) << "the spacer pushes it right";
    // QDoubleSpinBox rounds its maximum to its decimals: with one decimal 99.99 would become
    // 100.0.
    EXPECT_EQ(spin->maximum(), 99.99);
    EXPECT_EQ(spin->decimals(), 2);

    box->setChecked(true);
    spin->setValue(12.5);
    EXPECT_EQ(member(QStringLiteral("ampli/comp_delay/enable")).value().toUInt(), 1u);
    EXPECT_FLOAT_EQ(member(QStringLiteral("ampli/comp_delay/delay")).value().toFloat(), 12.5f);
    // The other direction, from parameter to spin box. 3.0 is exact as a float, so the comparison
    // below needs no tolerance.
    member(QStringLiteral("ampli/comp_delay/delay")).setValue(3.0f);
    EXPECT_EQ(spin->value(), 3.0);
}

TEST_F(QuembraDanteTab, WithoutAProcessorTheFormStandsUnbound)
{
    DanteRoutingWidget unbound(nullptr);
    for (int i = 0; i < DanteRoutingWidget::danteRows; ++i) {
        EXPECT_TRUE(unbound.row(i).routingEdit->text().isEmpty());
        EXPECT_FALSE(unbound.row(i).nameParameter);
    }
    auto* box = unbound.findChild<QCheckBox*>(QStringLiteral("checkBoxDanteDelayEnable"));
    // Neither this nor the signal below has an expectation: the test passes if the handlers get by
    // without a parameter. The signal is emitted directly since the widget is never shown and has
    // no focus to lose.
    box->setChecked(true);
    emit unbound.row(0).nameEdit->editingFinished();
}

} // namespace
