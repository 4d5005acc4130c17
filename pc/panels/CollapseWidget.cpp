/*
 * Builds the frame from a header row and the content below it, and lets the toggled signal of the
 * button drive the content's visibility.
 */
#include "panels/CollapseWidget.h"

#include "panels/ProcessorButtons.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSpacerItem>

namespace zok::processor_ui {

namespace {
constexpr int titlePointSize = 10;
constexpr int boldWeight = 75;
constexpr int spacerSide = 4;
} // namespace

CollapseWidget::CollapseWidget(const QString& title, QWidget* content)
    : content(content)
{
    titleLabel = new QLabel(title);
    QFont bold = titleLabel->font();
    bold.setWeight(boldWeight);
    bold.setPointSize(titlePointSize);
    titleLabel->setFont(bold);
    toggle = new MinMaxButton;
    toggle->setChecked(false);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(titleLabel);
    // The stretching spacer pushes the button to the right edge.
    header->addItem(new QSpacerItem(spacerSide, spacerSide, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    header->addWidget(toggle);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(header);
    if (content) {
        outer->addWidget(content);
        // The button is unchecked and not yet connected, so no signal will hide the content; it is
        // done here by hand, after the layout has made the content a child of this widget.
        content->setVisible(toggle->isChecked());
    }
    connect(toggle, &QToolButton::toggled, this, &CollapseWidget::onMinimizeFrame);
}

void CollapseWidget::onMinimizeFrame(bool minimize)
{
    if (content)
        content->setVisible(minimize);
}

} // namespace zok::processor_ui
