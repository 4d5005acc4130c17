/*
 * Builds the coloured strip that stands in for a dock's title bar and keeps its undock button in
 * step with the dock. The constructor sets the dock's features, turns the colours into style
 * sheets, lays out the label and two square buttons and makes the connections. From then on
 * control runs both ways: a click changes the dock, and the dock's topLevelChanged signal shows or
 * hides the undock button, so floating the dock by dragging has the same effect as the click.
 */
#include "shell/DockWidgetTitle.h"

#include "core/TextFunctions.h"
#include "gui/Theme.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// The buttons are a little smaller than a line of the title.
constexpr double buttonSideOfLine = 0.92;
// How much lighter a button is under the pointer, in QColor::lighter's percent.
constexpr int hoverLightness = 150;

} // namespace

// The dock has to be non-null here, as its features and signal are used without a test; the slots
// do test it.
DockWidgetTitle::DockWidgetTitle(const QString& title, QDockWidget* dock, const QColor& text,
                                 const QColor& background)
    : dock(dock), undockButton(new QToolButton(this))
{
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                      | QDockWidget::DockWidgetFloatable);
    const QString textColour = colorToRgbString(text);
    const QString backgroundColour = colorToRgbString(background);
    const QString hoverColour = colorToRgbString(background.lighter(hoverLightness));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("DockWidgetTitle{color:%1;background-color:%2;}").arg(textColour, backgroundColour));

    auto* label = new QLabel(title, this);
    label->setContentsMargins(8, 0, 0, 0);
    // The strip's own colour rule does not reach its children.
    label->setStyleSheet(QStringLiteral("color:%1;").arg(textColour));
    // The size hint is read after the margins and style are set, since both can change it. The
    // product is cut to a whole number: a label 20 high gives 18.4, so a side of 18.
    const int side = int(label->sizeHint().height() * buttonSideOfLine);
    auto* closeButton = new QToolButton(this);
    const std::pair<QToolButton*, const char*> buttons[] = {{undockButton, "select-window"}, {closeButton, "close"}};
    for (const auto& [button, image] : buttons) {
        // The three texts go in with one arg call, so a percent sign inside the image path is not
        // taken for a place marker.
        button->setStyleSheet(QStringLiteral("QToolButton{background-color:%1;border:solid 1px transparent;"
                                             "image:url(%3);}QToolButton:hover{background-color:%2;}")
                                  .arg(backgroundColour, hoverColour, theme::imagePath(QLatin1String(image))));
        button->setFixedSize(side, side);
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    // The stretch of 1 gives the label all the spare width and so keeps the buttons at the right
    // edge.
    layout->addWidget(label, 1);
    layout->addWidget(undockButton);
    layout->addWidget(closeButton);
    connect(undockButton, &QToolButton::clicked, this, &DockWidgetTitle::onUndockClicked);
    connect(closeButton, &QToolButton::clicked, this, &DockWidgetTitle::onClose);
    connect(dock, &QDockWidget::topLevelChanged, this, &DockWidgetTitle::onTopLevelChanged);
}

void DockWidgetTitle::onUndockClicked()
{
    if (dock && !dock->isFloating())
        dock->setFloating(true);
}

void DockWidgetTitle::onClose()
{
    if (dock)
        dock->close();
}

// The signal's argument is ignored; the dock itself is asked, so the button is visible just while
// the dock is docked.
void DockWidgetTitle::onTopLevelChanged(bool)
{
    if (dock)
        undockButton->setVisible(!dock->isFloating());
}
