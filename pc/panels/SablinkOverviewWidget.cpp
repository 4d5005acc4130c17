/*
 * Draws the assignments as boxes stacked in one vertical list, under a heading that is a hint
 * until the first box arrives. The list ends in an expanding spacer, which clearing puts back and
 * in front of which each new box goes, so clearAssignments has to run before addAssignments, as
 * the constructor sees to. Within a box a grid has one row per assigned leg, with input and output
 * names looked up by index in the dialog's current lists.
 */
#include "panels/SablinkOverviewWidget.h"

#include "core/WorkspaceSettings.h"
#include "panels/ArrowWidget.h"
#include "panels/SablinkChannelNames.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace zok::processor_ui {

namespace {

constexpr int rowHeight = 25;
constexpr int inputColumn = 0;
constexpr int legArrowColumn = 1;
constexpr int legColumn = 2;
constexpr int outputArrowColumn = 3;
constexpr int outputColumn = 4;
// The output channel of a leg that drives nothing; such legs get no row.
constexpr int noOutput = -1;
constexpr int inputLetters = 4;

QSpacerItem* spacer(int width, int height, QSizePolicy::Policy vertical = QSizePolicy::Minimum)
{
    return new QSpacerItem(dpiScaleRounded(width), dpiScaleRounded(height), QSizePolicy::Minimum, vertical);
}

// Names from files and from the device are shown as they are, never as markup.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// The input's name when the configuration names one of the inputs "A" to "D".
QString inputName(const QString& input, const QStringList& names)
{
    if (input.isEmpty())
        return QString();
    // Only the first character counts: "C" gives 2, while "b" gives 33 and "1" gives -16, both
    // refused. The list may also hold fewer names than there are letters.
    const int index = input.at(0).unicode() - 'A';
    if (index < 0 || index >= inputLetters || index >= names.size())
        return QString();
    return names.at(index);
}

} // namespace

SablinkOverviewWidget::SablinkOverviewWidget(const SablinkChannelNames* dialog, QWidget* parent)
    : QWidget(parent)
    , dialog_(dialog)
{
    setObjectName(QStringLiteral("SablinkOverviewWidget"));
    auto* layout = new QVBoxLayout(this);
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("lblHeading"));
    heading_->setTextFormat(Qt::RichText);
    // The hint is long: it wraps rather than widen the dialog.
    heading_->setWordWrap(true);
    layout->addWidget(heading_);
    layout->addItem(spacer(5, 10));
    auto* row = new QHBoxLayout;
    row->addItem(spacer(30, 5));
    list_ = new QVBoxLayout;
    list_->setObjectName(QStringLiteral("assignmentList"));
    row->addLayout(list_, 1);
    row->addItem(spacer(200, 5));
    layout->addLayout(row, 1);
    clearAssignments();
}

void SablinkOverviewWidget::clearAssignments()
{
    // takeAt hands over the item, and deleting an item doesn't delete its widget, hence both. A
    // box takes its labels and arrows with it; a spacer has no widget, and deleting null does
    // nothing.
    while (QLayoutItem* item = list_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    list_->addItem(spacer(5, 5, QSizePolicy::Expanding));
    heading_->setText(tr("<b>Add a sablink and assign one or more legs to output channels.</b>"));
}

void SablinkOverviewWidget::addAssignments(const CSablink& configuration)
{
    // Pointers into the configuration, good for this call only. Collecting them first tells which
    // leg is the last, which the arrows need.
    std::vector<const SablinkLegSetup*> assigned;
    for (const SablinkLegSetup& leg : configuration.legSetups)
        if (leg.outputChannel != noOutput)
            assigned.push_back(&leg);
    if (assigned.empty())
        return;
    heading_->setText(tr("<b>Sablink Assignments</b>"));

    // Without a dialog both lists are empty and the name labels stay blank.
    const QStringList inputs = dialog_ ? dialog_->inputNames() : QStringList();
    const QStringList outputs = dialog_ ? dialog_->outputNames() : QStringList();

    auto* box = new QGroupBox(configuration.name, this);
    box->setStyleSheet(QStringLiteral("QGroupBox{font-weight: bold;}"));
    auto* grid = new QGridLayout(box);
    grid->setSpacing(0);
    grid->setColumnStretch(legArrowColumn, 1);
    grid->setColumnStretch(outputArrowColumn, 1);
    const int last = int(assigned.size()) - 1;
    for (int k = 0; k <= last; ++k) {
        const SablinkLegSetup& leg = *assigned[std::size_t(k)];
        const int row = k + 1;
        if (k == 0)
            grid->addWidget(plainLabel(inputName(configuration.inputLetter, inputs), box), row, inputColumn);
        auto* toLeg = new ArrowWidget(box);
        // Three legs get down, then up and down, then up; a single leg gets neither.
        toLeg->setLineUp(k > 0);
        toLeg->setLineDown(k != last);
        grid->addWidget(toLeg, row, legArrowColumn);
        grid->addWidget(plainLabel(leg.legName, box), row, legColumn);
        grid->addWidget(new ArrowWidget(box), row, outputArrowColumn);
        // Channels count from 0, so 3 reads the fourth name. A channel beyond the list keeps its
        // row, with a blank output name.
        const bool known = leg.outputChannel >= 0 && leg.outputChannel < outputs.size();
        grid->addWidget(plainLabel(known ? outputs.at(leg.outputChannel) : QString(), box), row, outputColumn);
        grid->setRowMinimumHeight(row, dpiScaleRounded(rowHeight));
    }

    // Before the expanding spacer that ends the list, and a gap after the box.
    list_->insertWidget(list_->count() - 1, box);
    // The count has grown by the box: starting from the spacer alone, the box goes in at 0 and the
    // gap at 1, which leaves the spacer last.
    list_->insertItem(list_->count() - 1, spacer(5, 10));
}

} // namespace zok::processor_ui
