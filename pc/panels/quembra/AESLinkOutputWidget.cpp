/*
 * Lays out a source button, an arrow and a label for each link output, and keeps them in step with
 * two switches of the amplifier, digital enable and direct mode. The constructor looks the
 * parameters up in the data map and registers the panel as a listener on both switches. A click on
 * the button redraws the panel first and then writes the direct mode. A change of that parameter
 * comes in through valueChanged, which redraws without writing. A change of digital enable instead
 * rewrites sources that are no longer available. Without a processor the grid is still built, but
 * its parameters stay null.
 */
#include "panels/quembra/AESLinkOutputWidget.h"

#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "gui/Theme.h"
#include "panels/quembra/DirectSource.h"
#include "panels/quembra/EQWidgetQuembra.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace zok::processor_ui {

namespace {

constexpr double aesLinkCellWidth = 36;
constexpr double aesLinkCellHeight = 28;
// Source values of the inputs the digital enable takes away or gives back.
constexpr unsigned aesLinkSourceA3 = 2;
constexpr unsigned aesLinkSourceA4 = 3;
// D1 to D4 have to stay consecutive, because valueChanged tests them as a range.
constexpr unsigned aesLinkSourceD1 = 4;
constexpr unsigned aesLinkSourceD4 = 7;
// The constructor replaces the last character with the output's number, so the key has to end in
// that single digit.
const QString aesLinkOutputKey = QStringLiteral("ampli/routing_mtx/aes_link_out_D1");
const QString aesLinkDigitalEnableKey = QStringLiteral("ampli/din_en/enable");
const QString aesLinkDirectModeKey = QStringLiteral("ampli/dir_mode/enable");

// A free function has no tr() of its own. Using the widget's keeps the texts in its translation
// context.
QString aesLinkOnOff(bool on)
{
    return on ? AESLinkOutputWidget::tr("On") : AESLinkOutputWidget::tr("Off");
}

} // namespace

AESLinkOutputWidget::AESLinkOutputWidget(QuembraProcessor* quembra, QWidget* parent)
    : QWidget(parent), processor(quembra), dataMap(quembra ? quembra->dataMap() : nullptr)
{
    QuembraDataMap* map = dataMap;
    const QSize cell(int(dpiScale(aesLinkCellWidth)), int(dpiScale(aesLinkCellHeight)));
    auto* grid = new QGridLayout(this);

    auto* sourceTitle = new QLabel(tr("Input Source:"), this);
    QFont rowFont = sourceTitle->font();
    rowFont.setPointSizeF(rowFont.pointSizeF() + 1);
    rowFont.setWeight(QFont::Bold);
    auto* linkTitle = new QLabel(tr("Link Outputs:"), this);
    auto* directTitle = new QLabel(tr("Direct Mode"), this);
    for (QLabel* title : {sourceTitle, linkTitle, directTitle})
        title->setFont(rowFont);
    grid->addWidget(sourceTitle, 0, 0);
    grid->addWidget(linkTitle, 2, 0);
    grid->addWidget(directTitle, 3, 0);

    const QPixmap arrow = QPixmap(theme::imagePath(QStringLiteral("down-arrow")))
                              .scaledToHeight(cell.height() / 2, Qt::SmoothTransformation);
    // Outputs are numbered from 1 in keys and labels but from 0 in the array: n = 3 gives the key
    // ending in D3 and outputs[2].
    for (int n = 1; n <= linkOutputs; ++n) {
        QString key = aesLinkOutputKey;
        key.replace(key.size() - 1, 1, QChar('0' + n));
        LinkOutput& output = outputs[size_t(n - 1)];
        output.parameter = map ? map->getParameter(key) : nullptr;
        output.source = new DirectBtn(output.parameter, n - 1, cell);
        output.source->setObjectName(QStringLiteral("directBtnD%1").arg(n));
        output.source->setDataMap(map);
        // The button was made without a parent. Adding it to the grid makes it a child of this
        // panel, which then deletes it.
        grid->addWidget(output.source, 0, n);

        auto* down = new QLabel(this);
        down->setPixmap(arrow);
        down->setAlignment(Qt::AlignHCenter);
        grid->addWidget(down, 1, n);

        output.label = new QLabel(QStringLiteral("D%1").arg(n), this);
        output.label->setObjectName(QStringLiteral("labelLinkD%1").arg(n));
        output.label->setFixedSize(cell);
        output.label->setAlignment(Qt::AlignCenter);
        output.label->setStyleSheet(linkLabelStyle(false));
        grid->addWidget(output.label, 2, n);
    }

    directButton = new QPushButton(aesLinkOnOff(false), this);
    directButton->setObjectName(QStringLiteral("pushButtonDirectMode"));
    directButton->setCheckable(true);
    directButton->setFocusPolicy(Qt::NoFocus);
    directButton->setContextMenuPolicy(Qt::NoContextMenu);
    grid->addWidget(directButton, 3, 1, 1, 2);

    if (map) {
        digitalEnable = map->getParameter(aesLinkDigitalEnableKey);
        directMode = map->getParameter(aesLinkDirectModeKey);
    }
    if (digitalEnable) {
        digitalEnable->addListener(this);
        // Direct mode can be switched only while the digital input is enabled.
        directButton->setEnabled(digitalEnable->value().toUInt() != 0);
    }
    if (directMode) {
        directMode->addListener(this);
        // Shows the state the amplifier is already in. Nothing is written.
        setDirectMode(directMode->value().toUInt() != 0);
    }
    // clicked, unlike toggled, is not emitted by setChecked, so only a click leads to a write.
    connect(directButton, &QPushButton::clicked, this, &AESLinkOutputWidget::onDirectModeClicked);
}

// The parameters are held as plain pointers and belong to the data map. The guarded map pointer
// turns null when the map is deleted, and the parameters must not be touched after that.
AESLinkOutputWidget::~AESLinkOutputWidget()
{
    // Left registered, a later change of either switch would reach a deleted panel.
    if (!parametersLive())
        return;
    if (digitalEnable)
        digitalEnable->removeListener(this);
    if (directMode)
        directMode->removeListener(this);
}

// Lit labels are black on a pale tint of the highlight colour, others use the disabled text colour
// on the panel's own background. The palette is read at each call, so a label keeps its colours
// until its style is next set.
QString AESLinkOutputWidget::linkLabelStyle(bool on) const
{
    const QPalette& colours = palette();
    const QString edge = on ? QStringLiteral("black")
                            : colorToRgbString(colours.color(QPalette::Disabled, QPalette::WindowText));
    const QString fill = on ? colorToRgbString(paleTint(colours.color(QPalette::Highlight)))
                            : colorToRgbString(colours.color(backgroundRole()));
    return QStringLiteral("font-weight:bold;border:solid 1px %1;color:%1;background-color:%2;").arg(edge, fill);
}

// Changes only what is shown, which lets both the click and the listener call it without starting
// a loop of writes. While direct mode is on, the source buttons are disabled.
void AESLinkOutputWidget::setDirectMode(bool on)
{
    const bool blocked = directButton->blockSignals(true);
    directButton->setChecked(on);
    directButton->setText(aesLinkOnOff(on));
    for (LinkOutput& output : outputs) {
        output.label->setStyleSheet(linkLabelStyle(on));
        output.source->setEnabled(!on);
        output.source->update();
    }
    // Puts back the earlier state instead of plain false, so a block set by a caller stays in
    // force.
    directButton->blockSignals(blocked);
}

void AESLinkOutputWidget::onDirectModeClicked()
{
    // The button has already toggled when clicked arrives, so this is the new state.
    const bool on = directButton->isChecked();
    setDirectMode(on);
    if (directMode)
        directMode->setValue(on);
}

void AESLinkOutputWidget::valueChanged(int parameterId, const QVariant& value)
{
    if (digitalEnable && digitalEnable->id() == parameterId) {
        const bool enabled = digitalEnable->value().toUInt() != 0;
        for (LinkOutput& output : outputs) {
            QuembraParameter* source = output.parameter;
            if (!source)
                continue;
            const unsigned v = source->uintAt(0);
            // Enabling takes A3 and A4 away, disabling takes D1 to D4. With the input switched
            // off, source 5 falls back to 0 while 2 stays; switched on, 2 falls back and 5 stays.
            // As 0 is in neither group, a repeated notification changes no source again.
            const bool lost = enabled ? (v == aesLinkSourceA3 || v == aesLinkSourceA4)
                                      : (v >= aesLinkSourceD1 && v <= aesLinkSourceD4);
            if (lost)
                source->setValue(0u);
        }
        directButton->setEnabled(enabled);
        if (!enabled && directMode)
            directMode->setValue(false);
        return;
    }
    // The value came from the parameter, so it is shown and not written back.
    if (directMode && directMode->id() == parameterId)
        setDirectMode(value.toBool());
}

} // namespace processor_ui
