#pragma once

#include <QWidget>

#include <utility>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;

namespace zok {

// The row of tab buttons over a processor window's page stack. While the first tab
// is current the controls column keeps the tab row's width and the first tab's own
// widget (the equalizer curve) shows beside it; the other pages take the whole row.
class ProcessorTabBar : public QWidget
{
    Q_OBJECT

public:
    // The stack and the two widgets stay the caller's.
    ProcessorTabBar(QStackedWidget* stack, QWidget* controlsColumn, QWidget* firstTabWidget);

    void addTab(const QString& text, QWidget* page);
    void setTabSize(int width, int height);
    void updatePageVisibility();

    int tabCount() const { return int(tabs.size()); }
    QPushButton* tabButton(int index) const;

public slots:
    // Clicks the first tab whose text is the given one; an unknown text does nothing.
    void onTabClicked(const QString& text);
    // Clicks the first tab (nothing without tabs); other indices select their own tab.
    void clickTab(int index);

private slots:
    void onButtonClicked(QAbstractButton* button);

private:
    QStackedWidget* stack;
    QHBoxLayout* buttonLayout = nullptr;
    QWidget* buttonRow = nullptr;
    QWidget* controlsColumn;
    QWidget* firstTabWidget;
    std::vector<std::pair<QPushButton*, QWidget*>> tabs;
    int tabWidth = -1;
    int tabHeight = -1;
    QString styleSheet;
    QButtonGroup* buttonGroup = nullptr;
};

} // namespace zok
