#include "panels/quembra/QuembraPages.h"

#include "devices/quembra/QuembraProcessor.h"

#include <QBoxLayout>
#include <QPushButton>

namespace zok::processor_ui {

namespace {

const QString showRowText = QStringLiteral("Show");
const QString hideRowText = QStringLiteral("Hide");

} // namespace

ChannelRoutingWidget::ChannelRoutingWidget(QuembraProcessor* quembra, QWidget* parent)
    : TitledPage(tr("Routing"), parent), processor(quembra)
{
    for (int i = 0; i < channelRows; ++i) {
        auto* button = new QPushButton(QStringLiteral("%1 %2").arg(showRowText, QChar('A' + i)), this);
        button->setObjectName(QStringLiteral("routingRow%1").arg(i));
        connect(button, &QPushButton::clicked, this, [this, i] { toggleRow(i); });
        rows[size_t(i)].button = button;
        body->addWidget(button);
    }
    body->addStretch(1);
}

void ChannelRoutingWidget::setCurrentRow(int row, bool current)
{
    if (row >= 0 && row < channelRows)
        rows[size_t(row)].current = current;
}

void ChannelRoutingWidget::refreshRow(int row)
{
    if (row >= 0 && row < channelRows)
        rows[size_t(row)].button->update();
}

void ChannelRoutingWidget::refreshFromRoutingMode()
{
    for (int i = 0; i < channelRows; ++i)
        refreshRow(i);
}

void ChannelRoutingWidget::toggleRow(int row)
{
    QPushButton* button = rows[size_t(row)].button;
    const bool opening = button->text().startsWith(showRowText);
    button->setText(QStringLiteral("%1 %2").arg(opening ? hideRowText : showRowText, QChar('A' + row)));
}

void ChannelRoutingWidget::moveOpenRow(int channel)
{
    if (channel < 0 || channel >= channelRows)
        return;
    for (int i = 0; i < channelRows; ++i) {
        const bool open = !rows[size_t(i)].button->text().startsWith(showRowText);
        if (open != (i == channel))
            toggleRow(i);
    }
}

} // namespace zok::processor_ui
