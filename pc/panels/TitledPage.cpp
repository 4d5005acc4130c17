/*
 * Builds a page whose bold title is the first item of a vertical layout, so panels added to the
 * body later stack below it.
 */
#include "panels/TitledPage.h"

#include "core/ShellState.h"

#include <QBoxLayout>
#include <QLabel>

namespace zok::processor_ui {

namespace {

constexpr int pageTitlePoints = 12;
constexpr int smallPageTitlePoints = 10;
constexpr int smallScreenDpi = 100;

} // namespace

TitledPage::TitledPage(const QString& title, QWidget* parent) : QWidget(parent)
{
    body = new QVBoxLayout(this);
    lblTitle = new QLabel(title, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont font = lblTitle->font();
    font.setBold(true);
    // At 96 dpi the title gets 10 points; at exactly 100 it gets 12.
    font.setPointSize(screenLogicalDpi < smallScreenDpi ? smallPageTitlePoints : pageTitlePoints);
    lblTitle->setFont(font);
    body->addWidget(lblTitle);
}

} // namespace zok::processor_ui
