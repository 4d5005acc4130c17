#include "shell/DockWidgetTitle.h"

#include "core/TextFunctions.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

DockWidgetTitle::DockWidgetTitle(const QString& title, QDockWidget* dock, const QColor& text,
                                 const QColor& background)
    : dock(dock), undockButton(new QToolButton(this))
{
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                      | QDockWidget::DockWidgetFloatable);
    const QString textColour = colorToRgbString(text);
    const QString backgroundColour = colorToRgbString(background);
    const QString hoverColour = colorToRgbString(background.lighter(150));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("DockWidgetTitle{color:%1;background-color:%2;}").arg(textColour, backgroundColour));

    auto* label = new QLabel(title, this);
    label->setContentsMargins(8, 0, 0, 0);
    label->setStyleSheet(QStringLiteral("color:%1;").arg(textColour));
    const int side = int(label->sizeHint().height() * 0.92);
    auto* closeButton = new QToolButton(this);
    const QString buttonStyle =
        QStringLiteral("QToolButton{background-color:%1;border:solid 1px transparent;}"
                       "QToolButton:hover{background-color:%2;}")
            .arg(backgroundColour, hoverColour);
    const std::pair<QToolButton*, QStyle::StandardPixmap> buttons[] = {
        {undockButton, QStyle::SP_TitleBarNormalButton}, {closeButton, QStyle::SP_TitleBarCloseButton}};
    for (const auto& [button, icon] : buttons) {
        button->setStyleSheet(buttonStyle);
        button->setIcon(style()->standardIcon(icon));
        button->setFixedSize(side, side);
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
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

void DockWidgetTitle::onTopLevelChanged(bool)
{
    if (dock)
        undockButton->setVisible(!dock->isFloating());
}
