/*
 * Shows a row of push buttons as tabs and switches the pages of a stack with them. addTab()
 * appends a button and a page together, and a click, by the user or through clickTab() and
 * onTabClicked(), goes through the button group to onButtonClicked(), which selects the page of
 * the same index. That index match needs a stack that receives its pages only through addTab().
 * updatePageVisibility() then adapts the controls column to the page.
 */
#include "panels/ProcessorTabBar.h"

#include "panels/ProcessorButtons.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QPushButton>
#include <QStackedWidget>

namespace zok {

namespace {

constexpr int tabDimFactor = 120;
constexpr int tabReleasedWidth = QWIDGETSIZE_MAX;

QString tabRgbString(const QColor& colour)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

} // namespace

ProcessorTabBar::ProcessorTabBar(QStackedWidget* pageStack, QWidget* column, QWidget* firstTab)
    : stack(pageStack), controlsColumn(column), firstTabWidget(firstTab)
{
    const QPalette colours = palette();
    const QColor button = colours.color(QPalette::Active, QPalette::Button);
    const QColor text = colours.color(QPalette::Active, QPalette::ButtonText);
    // Tabs at rest take the dimmed colours and the checked one the plain palette colours, so it
    // stands out: darker(120) divides the brightness by 1.2, turning 240 into 200.
    styleSheet = QStringLiteral("QPushButton{background-color:%1;color:%2;font-weight:bold;border:2px solid black;}"
                                "QPushButton:checked{background-color:%3;color:%4;border-bottom-color:transparent;}")
                     .arg(tabRgbString(button.darker(tabDimFactor)), processor_ui::rgbaString(text.darker(tabDimFactor)), tabRgbString(button),
                          tabRgbString(text));
    buttonRow = new QWidget(this);
    buttonLayout = new QHBoxLayout(buttonRow);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(0);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buttonRow);
    layout->addItem(new QSpacerItem(0, 2, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    layout->setStretch(0, 2);
    layout->setStretch(1, 0);
    setAutoFillBackground(false);
    buttonGroup = new QButtonGroup(this);
    buttonGroup->setExclusive(true);
    // The group emits this for real clicks and click(), not for setChecked(), so checking the
    // first tab in addTab() switches no page.
    connect(buttonGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &ProcessorTabBar::onButtonClicked);
}

QPushButton* ProcessorTabBar::tabButton(int index) const
{
    // An index out of range gives null, which clickTab() takes as nothing to do.
    return index >= 0 && index < tabCount() ? tabs[size_t(index)].first : nullptr;
}

void ProcessorTabBar::addTab(const QString& text, QWidget* page)
{
    auto* button = new QPushButton(text, buttonRow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCheckable(true);
    // Only the first tab starts checked, matching the stack, which makes the first page added to
    // it the current one.
    button->setChecked(tabs.empty());
    buttonGroup->addButton(button);
    button->setStyleSheet(styleSheet);
    // The new tab isn't in the list yet, so tabCount() is the position after the last: with three
    // tabs it is 3.
    buttonLayout->insertWidget(tabCount(), button);
    stack->addWidget(page);
    tabs.emplace_back(button, page);
}

void ProcessorTabBar::setTabSize(int width, int height)
{
    tabWidth = width;
    tabHeight = height;
    buttonRow->setFixedWidth(width);
    buttonRow->setFixedHeight(height);
    // The width holds for the whole row, while the height is also fixed on each tab present now,
    // so the tabs should be added first.
    for (const auto& tab : tabs)
        tab.first->setFixedHeight(height);
    updatePageVisibility();
}

void ProcessorTabBar::updatePageVisibility()
{
    // An empty stack has the current index -1, so it counts as not being on the first page and the
    // column is released.
    const bool first = stack->currentIndex() == 0;
    if (firstTabWidget)
        firstTabWidget->setVisible(first);
    if (firstTabWidget && first) {
        controlsColumn->setFixedWidth(tabWidth);
    }
    else {
        // A fixed width of the widget maximum would make the column demand it as
        // its minimum too: released means free between nothing and the maximum.
        controlsColumn->setMinimumWidth(0);
        controlsColumn->setMaximumWidth(tabReleasedWidth);
    }
}

void ProcessorTabBar::onTabClicked(const QString& text)
{
    // With equal texts the first tab wins, and an unknown text does nothing.
    for (const auto& tab : tabs) {
        if (tab.first->text() == text) {
            tab.first->click();
            return;
        }
    }
}

void ProcessorTabBar::clickTab(int index)
{
    if (QPushButton* button = tabButton(index))
        button->click();
}

void ProcessorTabBar::onButtonClicked(QAbstractButton* button)
{
    for (int i = tabCount() - 1; i >= 0; --i) {
        if (tabs[size_t(i)].first == button) {
            stack->setCurrentIndex(i);
            updatePageVisibility();
            return;
        }
    }
}

} // namespace zok
