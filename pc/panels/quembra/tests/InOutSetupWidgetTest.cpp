// The "In/Out" tab on the fixture amplifier, driven with QTest: the input names'
// Latin-1 rules, the AES/EBU switch with its hatching and link output resets, and
// direct mode.
#include "panels/BoxyWidget.h"
#include "panels/quembra/AESLinkOutputWidget.h"
#include "panels/quembra/DirectSource.h"
#include "panels/quembra/EQWidgetQuembra.h"
#include "panels/quembra/InOutSetupWidget.h"
#include "panels/quembra/tests/QuembraPanelsFixture.h"
#include "core/TextFunctions.h"
#include "testing/ShotFolder.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace zok;
using namespace zok::processor_ui;
using zok::quembra_panels_test::QuembraPanels;

// The tab is not made in SetUp(), so a test can hand open() an altered definition, or construct
// the widget with no amplifier at all.
class QuembraInOutTab : public QuembraPanels
{
protected:
    // The window is shown and waited for because the tests move the keyboard focus, click and grab
    // pictures. The ASSERT leaves this function alone, not the test that called it.
    void open(const QString& definition = quembra_panels_test::fixtureText())
    {
        build(definition);
        tab = std::make_unique<InOutSetupWidget>(amplifier);
        tab->resize(900, 520);
        tab->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    }
    // The tab was constructed with the amplifier pointer, so it is destroyed before the base class
    // tears down what it built.
    void TearDown() override
    {
        tab.reset();
        QuembraPanels::TearDown();
    }
    // A missing name records a failure and yields null. The function returns a value, so gtest's
    // ASSERT macros, which return void, cannot be used here.
    template <class W>
    W* find(const char* name) const
    {
        auto* found = tab->findChild<W*>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // n counts from 1, as the parameter names do, while sourceButton() and outputLabel() count
    // from 0.
    QuembraParameter& link(int n) { return member(QStringLiteral("ampli/routing_mtx/aes_link_out_D%1").arg(n)); }
    QuembraParameter& digitalEnable() { return member(QStringLiteral("ampli/din_en/enable")); }
    QuembraParameter& directMode() { return member(QStringLiteral("ampli/dir_mode/enable")); }
    QPushButton* aesButton() const { return find<QPushButton>("pushButtonAESEnable"); }

    std::unique_ptr<InOutSetupWidget> tab;
};

// The three cases take one rule each. "Stage left main mic" is stored as its first 15 characters,
// "Stage left main". The accented letter 0xE9 ends the text, so what follows it is dropped too and
// "Caf" remains. The control character 0x7F becomes a space, which gives "Desk B".
TEST_F(QuembraInOutTab, NamesFollowTheLatin1RulesAndReturnWritesAsLeavingDoes)
{
    open();
    const struct
    {
        const char* edit;
        const char* key;
        QString typed;
        QString stored;
    } cases[] = {
        {"lineEditA1", "analog_input#1_name", QStringLiteral("Stage left main mic"), QStringLiteral("Stage left main")},
        {"lineEditA2", "analog_input#2_name", QStringLiteral("Caf") + QChar(0xE9) + QStringLiteral(" bar"),
         QStringLiteral("Caf")},
        {"lineEditD3", "digital_input#3_name", QStringLiteral("Desk") + QChar(0x7F) + QStringLiteral("B"),
         QStringLiteral("Desk B")},
    };
    for (const auto& entry : cases) {
        auto* edit = find<QLineEdit>(entry.edit);
        edit->setFocus();
        edit->setText(entry.typed);
        // setText() does not make a line edit emit editingFinished(); the Return key does, which
        // is what commits the name.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(member(QStringLiteral("ampli/dev_labels/") + entry.key).value().toString(), entry.stored)
            << entry.edit;
        EXPECT_EQ(edit->text(), entry.stored) << "the payload's notice shows what was stored";
    }
    // Leaving the field writes too, and the focus goes back to the tab.
    auto* edit = find<QLineEdit>("lineEditA4");
    edit->setFocus();
    edit->setText(QStringLiteral("Spare"));
    // Giving another field the focus makes lineEditA4 emit editingFinished() with no key pressed.
    find<QLineEdit>("lineEditD1")->setFocus();
    EXPECT_EQ(member(QStringLiteral("ampli/dev_labels/analog_input#4_name")).value().toString(), "Spare");
}

// Switching on sends the outputs that held 2 or 3 back to 0 and leaves 0, 1, 5, 6 and 8 alone.
// Switching off does the same to 4 and 7 and leaves 3 and 9. So {2, 3, 1, 6} becomes {0, 0, 1, 6}
// when the switch goes on.
TEST_F(QuembraInOutTab, TheAesSwitchHatchesTheInputsItTakesAwayAndResetsTheirOutputs)
{
    open();
    AESLinkOutputWidget* links = tab->linkOutputs();
    ASSERT_TRUE(links);
    const struct
    {
        bool enable;
        std::array<unsigned, 4> before;
        std::array<unsigned, 4> after;
    } cases[] = {
        {true, {2, 3, 1, 6}, {0, 0, 1, 6}},
        {false, {4, 7, 3, 9}, {0, 0, 3, 9}},
        {true, {0, 5, 2, 8}, {0, 5, 0, 8}},
    };
    for (const auto& entry : cases) {
        // The parameter starts at the opposite of the wanted state, because the click toggles it.
        digitalEnable().setValue(entry.enable ? 0 : 1);
        for (int n = 1; n <= 4; ++n)
            link(n).setValue(entry.before[size_t(n - 1)]);
        // Set again on every pass, since the pass that switches off leaves it at 0. Switching on
        // must keep this 1, switching off must clear it.
        directMode().setValue(1);
        QTest::mouseClick(aesButton(), Qt::LeftButton);
        EXPECT_EQ(digitalEnable().value().toUInt(), entry.enable ? 1u : 0u);
        EXPECT_EQ(aesButton()->text(), entry.enable ? "On" : "Off");
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(link(n).value().toUInt(), entry.after[size_t(n - 1)]) << "D" << n << " enable " << entry.enable;
        // Exactly one of the two boxes is hatched after a click: the analog one with the switch
        // on, the digital one with it off.
        EXPECT_EQ(tab->analogBox()->highlighted != 0, entry.enable);
        EXPECT_EQ(tab->digitalBox()->highlighted != 0, !entry.enable);
        EXPECT_EQ(links->directModeButton()->isEnabled(), entry.enable);
        EXPECT_EQ(directMode().value().toUInt(), entry.enable ? 1u : 0u) << "turning it off ends direct mode";
    }
}

// The geometry is checked first, through highlightRect(), and then the painted picture, so a right
// rectangle that is never drawn fails as well.
TEST_F(QuembraInOutTab, TheHatchingCoversExactlyTheAnchoredRows)
{
    open();
    // Starting from 0 makes the click below switch AES/EBU on, which hatches the analog box.
    digitalEnable().setValue(0);
    QTest::mouseClick(aesButton(), Qt::LeftButton);
    ASSERT_EQ(tab->analogBox()->highlighted, 1);
    BoxyWidget* box = tab->analogBox();
    // The rectangle is in the box's own coordinates, so the centres of the labels and edits are
    // mapped to the box before they are compared with it.
    const QRect area = box->highlightRect();
    auto* a2 = find<QLineEdit>("lineEditA2");
    auto* a3 = find<QLabel>("labelA3");
    auto* a4 = find<QLineEdit>("lineEditA4");
    EXPECT_TRUE(area.contains(a3->mapTo(box, a3->rect().center())));
    EXPECT_TRUE(area.contains(a4->mapTo(box, a4->rect().center())));
    EXPECT_FALSE(area.contains(a2->mapTo(box, a2->rect().center())));

    // The picture is taken of the box and not of the tab, so its pixels share their origin with
    // area and with the label rectangles mapped to box.
    const QImage frame = box->grab().toImage();
    saveShot(tab.get(), QStringLiteral("quembra-inout-aes-on"));
    // Counts the pixels that are exactly dark grey; each comparison adds 0 or 1. QRect's bottom()
    // and right() are the last row and column inside it, hence the <= in both loops.
    auto hatched = [&](const QRect& region) {
        int dark = 0;
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x)
                dark += QColor(frame.pixel(x, y)) == QColor(Qt::darkGray);
        return dark;
    };
    // The labels draw no background: the hatching shows through A3's, not A1's.
    auto labelArea = [&](const char* name) {
        auto* label = find<QLabel>(name);
        return QRect(label->mapTo(box, QPoint(0, 0)), label->size());
    };
    // (A glyph's edge may hit the grey exactly, a pixel or two.)
    const int unmarked = qMax(hatched(labelArea("labelA1")), hatched(labelArea("labelA2")));
    // The floor of 2 keeps the test meaningful when the unhatched labels have no grey at all: with
    // 0 there, more than 10 pixels are needed, and with 4 there, more than 20.
    EXPECT_GT(hatched(labelArea("labelA3")), 5 * qMax(unmarked, 2));
    EXPECT_GT(hatched(labelArea("labelA4")), 5 * qMax(unmarked, 2));
    // The outline: a dark grey pen three pixels wide on the rectangle's left edge.
    int darkest = 255;
    // Four columns around the left edge are searched at mid-height, so the pen is met whichever
    // way its three pixels fall about the edge. Starting from 255, white, makes the check fail if
    // nothing dark is found. Dark grey is 0x80, so the limit of 0x90 leaves a little room for
    // blending.
    for (int x = area.left() - 1; x <= area.left() + 2; ++x)
        darkest = qMin(darkest, qGray(frame.pixel(x, area.center().y())));
    EXPECT_LE(darkest, 0x90);
}

// The button's picture under a palette that fills and writes as an enabled button
// does, so that only what it paints tells two pictures apart.
QImage sourcePicture(DirectBtn& button, const QColor& fill)
{
    // All three colour groups get the same colours, because a disabled button would otherwise draw
    // from the Disabled group and differ from an enabled one by colour alone. The palette stays on
    // the button after the call.
    QPalette plain = button.palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
            plain.setColor(group, role, fill);
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
            plain.setColor(group, role, Qt::black);
    }
    button.setPalette(plain);
    // Both pictures are brought to one format without alpha, as QImage's == also compares the
    // format.
    return button.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Direct mode is entered by a click and left by a change of the parameter, so both directions
// between widget and amplifier are covered.
TEST_F(QuembraInOutTab, DirectModeDisablesTheSourcesAndHighlightsTheLinkLabels)
{
    open();
    // The direct mode button is enabled only while AES/EBU is on, so the click below needs this 1.
    digitalEnable().setValue(1);
    AESLinkOutputWidget* links = tab->linkOutputs();
    // Each link output's source, as the pop-up chooses it: A1, A2, D4, D1.
    const struct
    {
        // value is what the link parameter holds; kind and number are what onDirectClicked() takes
        // for the same source. number counts from 0, so 7 stands for D4, written 'D' and 3, and 4
        // for D1, written 'D' and 0.
        unsigned value;
        char kind;
        int number;
    } sources[] = {{0, 'A', 0}, {1, 'A', 1}, {7, 'D', 3}, {4, 'D', 0}};
    for (int n = 1; n <= 4; ++n)
        link(n).setValue(sources[n - 1].value);
    QTest::mouseClick(links->directModeButton(), Qt::LeftButton);
    EXPECT_EQ(directMode().value().toUInt(), 1u);
    EXPECT_EQ(links->directModeButton()->text(), "On");
    // The expected style is worked out from the panel's own palette, so the check does not depend
    // on the colours of the platform.
    const QString onStyle = QStringLiteral("font-weight:bold;border:solid 1px black;color:black;background-color:%1;")
                                .arg(colorToRgbString(paleTint(links->palette().color(QPalette::Highlight))));
    for (int i = 0; i < AESLinkOutputWidget::linkOutputs; ++i) {
        EXPECT_FALSE(links->sourceButton(i)->isEnabled());
        EXPECT_EQ(links->outputLabel(i)->styleSheet(), onStyle);
        EXPECT_EQ(links->outputLabel(i)->text(), QStringLiteral("D%1").arg(i + 1));
    }
    saveShot(tab.get(), QStringLiteral("quembra-inout-direct"));

    // Disabled, a source button shows its link output's name in place of its source:
    // its picture is that of an enabled button choosing that name, and not that of one
    // choosing its source.
    for (int i = 0; i < AESLinkOutputWidget::linkOutputs; ++i) {
        DirectBtn* button = links->sourceButton(i);
        // Both reference buttons are enabled and copy the size and font of the real one, since a
        // difference in either would change the picture.
        DirectBtn named(nullptr, i, button->size());
        DirectBtn sourced(nullptr, i, button->size());
        for (DirectBtn* reference : {&named, &sourced})
            reference->setFont(button->font());
        named.onDirectClicked(i, 'D', i);
        // None of the four sources, A1, A2, D4 and D1, equals the name of the output it feeds, D1
        // to D4 in order. The two references therefore paint different texts, which the
        // EXPECT_FALSE below depends on.
        sourced.onDirectClicked(i, sources[i].kind, sources[i].number);
        ASSERT_EQ(named.sourceText(), QStringLiteral("D%1").arg(i + 1));
        // The fill is read from an enabled button, near its top edge at half its width, and then
        // given to all the pictures compared.
        const QColor fill = named.grab().toImage().pixelColor(named.width() / 2, 2);
        const QImage shown = sourcePicture(*button, fill);
        EXPECT_TRUE(shown == sourcePicture(named, fill)) << "D" << i + 1;
        EXPECT_FALSE(shown == sourcePicture(sourced, fill)) << "D" << i + 1 << " paints its source";
    }

    // The amplifier switching it off.
    directMode().setValue(0);
    const QString disabledText = colorToRgbString(links->palette().color(QPalette::Disabled, QPalette::WindowText));
    // %1 stands twice in the pattern, so the one disabled text colour serves both the border and
    // the letters.
    const QString offStyle = QStringLiteral("font-weight:bold;border:solid 1px %1;color:%1;background-color:%2;")
                                 .arg(disabledText, colorToRgbString(links->palette().color(links->backgroundRole())));
    EXPECT_EQ(links->directModeButton()->text(), "Off");
    for (int i = 0; i < AESLinkOutputWidget::linkOutputs; ++i) {
        EXPECT_TRUE(links->sourceButton(i)->isEnabled());
        EXPECT_EQ(links->outputLabel(i)->styleSheet(), offStyle);
    }
}

TEST_F(QuembraInOutTab, TheTextsStandWhereTheFormsPutThem)
{
    open();
    AESLinkOutputWidget* links = tab->linkOutputs();
    auto* title = find<QLabel>("labelAESLinkOutputsTitle");
    EXPECT_EQ(title->text(), "AES/EBU Link Outputs");
    // Finds a label by the text it shows and returns the first match. A text that is not there
    // records a failure and gives null, and the ASSERT below then ends the test before the pointer
    // is used.
    auto labelOf = [&](const char* text) -> QLabel* {
        for (QLabel* label : links->findChildren<QLabel*>())
            if (label->text() == QLatin1String(text))
                return label;
        ADD_FAILURE() << text;
        return nullptr;
    };
    QLabel* source = labelOf("Input Source:");
    QLabel* output = labelOf("Link Outputs:");
    QLabel* direct = labelOf("Direct Mode");
    ASSERT_TRUE(source && output && direct);
    // The widgets compared have different parents, so every position is taken in the tab's
    // coordinates.
    auto topOf = [&](QWidget* w) { return w->mapTo(tab.get(), QPoint(0, 0)); };
    EXPECT_LT(topOf(title).y(), topOf(links).y()) << "the title over the panel";
    EXPECT_LT(topOf(source).y(), topOf(output).y());
    EXPECT_LT(topOf(output).y(), topOf(direct).y());
    // The + 1 lets the label end exactly where the button begins: a right edge at 120 and a button
    // at 120 pass, a button at 119 does not.
    EXPECT_LT(topOf(source).x() + source->width(), topOf(links->sourceButton(0)).x() + 1);
    // The vertical centres of label and button may differ by up to one button height.
    EXPECT_NEAR(topOf(links->sourceButton(0)).y() + links->sourceButton(0)->height() / 2,
                topOf(source).y() + source->height() / 2, links->sourceButton(0)->height());
    EXPECT_LT(topOf(links->outputLabel(0)).x(), topOf(links->outputLabel(3)).x());
    EXPECT_GT(topOf(links).x(), topOf(find<QLineEdit>("lineEditA1")).x()) << "right of the names";
    // A label narrower than its size hint would show its text cut off.
    for (QLabel* label : {source, output, direct})
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString() << " not cut";
}

TEST_F(QuembraInOutTab, WithoutTheSwitchParameterAClickOnlyTogglesTheButton)
{
    QString text = quembra_panels_test::fixtureText();
    const int at = text.indexOf(QLatin1String("<Section name=\"din_en\""));
    ASSERT_GE(at, 0);
    // Removes the section from its opening tag to the end of its closing one. "</Section>" is 10
    // characters long, so with at = 100 and the closing tag at 250 the count is 250 + 10 - 100 =
    // 160. The first closing tag after at is taken, so the section must hold no nested one.
    text.remove(at, text.indexOf(QLatin1String("</Section>"), at) + 10 - at);
    open(text);
    // Two clicks show the text going both ways while neither box is hatched, as there is no
    // parameter whose value could drive the rest.
    for (const char* shown : {"On", "Off"}) {
        QTest::mouseClick(aesButton(), Qt::LeftButton);
        EXPECT_EQ(aesButton()->text(), shown);
        EXPECT_EQ(tab->analogBox()->highlighted, 0);
        EXPECT_EQ(tab->digitalBox()->highlighted, 0);
    }
    EXPECT_TRUE(tab->linkOutputs()->directModeButton()->isEnabled());
}

TEST_F(QuembraInOutTab, WithoutAProcessorTheFormStandsUnbound)
{
    // open() is not used here, so no amplifier is built and the tab is never shown.
    tab = std::make_unique<InOutSetupWidget>(nullptr);
    EXPECT_FALSE(tab->linkOutputs());
    auto* edit = find<QLineEdit>("lineEditA1");
    edit->setText(QStringLiteral("x"));
    // The hidden field has no focus to lose, so the signal is emitted by hand. Neither it nor the
    // click may depend on a processor.
    emit edit->editingFinished();
    QTest::mouseClick(aesButton(), Qt::LeftButton);
    EXPECT_EQ(aesButton()->text(), "On");
}

} // namespace
