/*
 * Builds the routing panel and keeps its rows, diagram and channel label on the same channel. The
 * constructor walks the processor's inputs once, finds the routing and source-type parameters by
 * the ends of their names and subscribes the diagram to both. Later value changes reach the
 * diagram through those subscriptions without passing through this class. setChannel() then
 * switches between the inputs prepared there and creates no widgets.
 */
#include "panels/SignalRoutingWidget.h"

#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "panels/AmpWidget.h"
#include "panels/ProcWidgetDataTovra.h"
#include "panels/SignalRoutingLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zok::processor_ui {

namespace {

constexpr int routingControlsSpacing = 6;
constexpr int routingControlsMargin = 1;
// Both suffixes are compared ignoring case. Neither ends with the other, so a name can match just
// one of them.
const char* const routingSourceTypeSuffix = "PhysicalInputSourceType";
const char* const routingParamSuffix = "PhysicalInputRouting";

QLabel* boldLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    label->setFont(font);
    return label;
}

QVBoxLayout* columnOn(QWidget* widget, const char* name)
{
    // Passing the widget installs the layout on it, so callers may drop the result and reach it
    // through widget->layout(), as is done for channelControls.
    auto* layout = new QVBoxLayout(widget);
    layout->setObjectName(QLatin1String(name));
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

SignalRoutingWidgetTovra::SignalRoutingWidgetTovra(TovraProcessor* processor, QWidget* parent)
    : SignalRoutingWidget(parent)
{
    // Has to run first: the connection needs buttonConfigure, and the rows and the diagram go into
    // channelControls.
    buildForm();
    connect(buttonConfigure, &QPushButton::clicked, this, &SignalRoutingWidgetTovra::inputDialogRequested);
    TovraParamMap* parameters = processor ? processor->paramMap() : nullptr;
    // diagram stays null on this path, which is why setChannel() tests it.
    if (!parameters)
        return;
    clearData();
    // Needed before the loop, because the subscriptions take its pointer. It has no parent until
    // the layout adopts it at the end.
    diagram = new SignalRoutingLabelTovra(processor);
    diagram->key = 0;
    for (int i = 0; i < parameters->inputCount(); ++i) {
        TovraChanMap* input = parameters->input(i);
        auto* data = new ProcWidgetDataTovra(processor, i + 1);
        appendData(data);
        data->setGroup(input);
        // -1 stays when the input lacks the parameter; the diagram's refresh() checks for it
        // before using either id.
        int routingId = -1;
        int sourceTypeId = -1;
        for (const auto& entry : input->params()) {
            PParam* parameter = input->param(entry.first)->toPParam();
            const QString name = parameter->name();
            if (name.endsWith(QLatin1String(routingSourceTypeSuffix), Qt::CaseInsensitive)) {
                sourceTypeId = parameter->id();
                // The source type gets no row of its own here; it supplies the text of the
                // diagram's lines.
                input->requestSubscription(sourceTypeId, diagram, true);
            } else if (name.endsWith(QLatin1String(routingParamSuffix), Qt::CaseInsensitive)) {
                routingId = parameter->id();
                input->requestSubscription(routingId, diagram, true);
                addComboRow(data, tr("Source Routing"), parameter, parameter->enumeration(), channelControls,
                            rowList);
            }
        }
        // Added for each input, even with both ids at -1, so that a pair's position equals the
        // input's index. The diagram looks its pairs up by that index.
        diagram->inputs.emplace_back(routingId, sourceTypeId);
    }
    // Added after the loop, which places it below what the layout already holds, and gives it its
    // parent.
    channelControls->layout()->addWidget(diagram);
}

void SignalRoutingWidgetTovra::buildForm()
{
    setObjectName(QStringLiteral("SignalRoutingWidgetTovra"));
    resize(220, 95);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWindowTitle(QStringLiteral("Form"));
    setBackgroundRole(QPalette::Window);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    lblTitle = boldLabel(tr("Signal Routing"), "lblTitle", this);
    // Starts from the font boldLabel() has already made bold.
    lblTitle->setFont(panelTitleFont(lblTitle->font()));
    verticalLayout->addWidget(lblTitle);

    auto* inputArea = new QWidget(this);
    inputArea->setObjectName(QStringLiteral("inputArea"));
    auto* horizontalLayout = new QHBoxLayout(inputArea);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    inputLabel = boldLabel(tr("Inputs"), "inputLabel", inputArea);
    // The label takes the spare width and so pushes the button to the right edge.
    inputLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    horizontalLayout->addWidget(inputLabel);
    buttonConfigure = new QPushButton(tr("Configure"), inputArea);
    buttonConfigure->setObjectName(QStringLiteral("buttonConfigure"));
    // The button still answers clicks but does not take the keyboard focus from the control in
    // use.
    buttonConfigure->setFocusPolicy(Qt::NoFocus);
    horizontalLayout->addWidget(buttonConfigure);
    verticalLayout->addWidget(inputArea);

    auto* controlsWidget = new QWidget(this);
    controlsWidget->setObjectName(QStringLiteral("controlsWidget"));
    auto* verticalLayout_3 = new QVBoxLayout(controlsWidget);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(routingControlsSpacing);
    const int m = routingControlsMargin;
    verticalLayout_3->setContentsMargins(m, m, m, m);
    channelControls = new QWidget(controlsWidget);
    channelControls->setObjectName(QStringLiteral("channelControls"));
    columnOn(channelControls, "verticalLayout_5");
    channelLabel = boldLabel(tr("Channel"), "channelLabel", channelControls);
    // First in this layout, so the heading stands above the diagram.
    channelControls->layout()->addWidget(channelLabel);
    verticalLayout_3->addWidget(channelControls);
    inputControls = new QWidget(controlsWidget);
    inputControls->setObjectName(QStringLiteral("inputControls"));
    columnOn(inputControls, "verticalLayout_4");
    verticalLayout_3->addWidget(inputControls);
    verticalLayout->addWidget(controlsWidget);
}

void SignalRoutingWidgetTovra::setChannel(int key)
{
    if (diagram) {
        // The key must be set before refresh(), which reads it to choose the input.
        diagram->key = key;
        diagram->refresh();
    }
    // Done before the key is tested, so the former input is let go even when the new key is not an
    // input.
    detachData();
    AudioChannelInfo channel;
    channel.bits = uint32_t(key);
    if (!channel.isInput())
        return;
    const int index = channel.index();
    setCurrentChannel(channel);
    // Index 0 is A and index 2 is C, the same lettering the diagram uses.
    channelLabel->setText(tr("DSP Channel %1").arg(QChar(QLatin1Char('A').unicode() + index)));
}

} // namespace zok::processor_ui
