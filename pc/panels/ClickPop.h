#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <vector>

namespace zok {

class LinkGroupManager;

namespace processor_ui {

// The pop-up of the channel link button: a header of "<<", "New", "Clear" and ">>",
// and a page of cells with the numbers of the processor link groups.
class ClickPop : public QWidget
{
    Q_OBJECT

public:
    explicit ClickPop(LinkGroupManager* manager, QWidget* parent = nullptr);

    void setManager(LinkGroupManager* manager) { groups = manager; }
    // Cell size and columns for that width, then rebuild.
    void setGeometry(int width, const QFont& font);
    // The group numbers, the pages and the height, from the manager.
    void rebuild();

    const std::vector<int>& groupNumbers() const { return numbers; }
    int cellSize() const { return cell; }
    int columnCount() const { return columns; }
    int pageCount() const { return pages; }
    int currentPage() const { return page; }
    int pagerWidth() const { return pager; }

    // Header cells and the number cells of the current page, for the painting, the
    // mouse and tests.
    QRect previousRect() const;
    QRect nextRect() const;
    QRect newRect() const;
    QRect clearRect() const;
    // The cell of the i-th number of the current page.
    QRect numberRect(int i) const;
    int numbersOnPage() const;

signals:
    void clickedNew();
    void clickedClear();
    void clickedItem(int number);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintCell(QPainter& painter, const QRect& rect, const QString& text, bool enabled) const;

    LinkGroupManager* groups = nullptr;
    QPoint mouse{-1, -1};
    QFont cellFont;
    int pager = 0;
    std::vector<int> numbers;
    int cell = 0;
    int columns = 0;
    int pages = 0;
    int page = 0;
};

} // namespace processor_ui
} // namespace zok
