/*
 * Builds the dialog's widget tree: a vertical splitter with the candidate lists above and the
 * linked interfaces below, then a row with Apply and Cancel. buildLayout sets the list and button
 * pointers of the class, using small helpers that create a widget or layout and give it its object
 * name. No signal is connected and no row is added here, so buildLayout has to run before any code
 * that uses those pointers. Qt's parent-child ownership frees the widgets, and the members are
 * plain pointers.
 */
#include "network/UnifyProcessorComms.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QVBoxLayout>

namespace zok {

namespace {

QWidget* namedWidget(const char* name, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Constructing a layout with a widget installs it there, so the owner must not have a layout yet.
template <class Layout>
Layout* namedLayout(const char* name, QWidget* owner)
{
    auto* layout = new Layout(owner);
    layout->setObjectName(QLatin1String(name));
    return layout;
}

QListWidget* namedList(const char* name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    return list;
}

QPushButton* namedButton(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// A label above a list, the two close together.
QWidget* listColumn(const char* name, const char* layoutName, const char* labelName, const QString& text,
                    QListWidget* list, QWidget* parent)
{
    QWidget* column = namedWidget(name, parent);
    auto* layout = namedLayout<QVBoxLayout>(layoutName, column);
    layout->setSpacing(3);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(text, column);
    label->setObjectName(QLatin1String(labelName));
    layout->addWidget(label);
    // The list was created under the shared row of columns; from here on its own column is the
    // parent and deletes it.
    list->setParent(column);
    layout->addWidget(list);
    return column;
}

// A button row that keeps only its left margin.
QHBoxLayout* buttonRow(const char* layoutName, QWidget* row)
{
    auto* layout = namedLayout<QHBoxLayout>(layoutName, row);
    // Read first, because the setter replaces all four margins. If the style gives 9 on each side,
    // the row ends up with 9, 0, 0, 0.
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(margins.left(), 0, 0, 0);
    return layout;
}

} // namespace

// Meant to run once per dialog: a second run would overwrite the list and button pointers, and the
// dialog cannot take a second top-level layout. Widgets appear in the order they are added, so
// moving an addWidget call moves the widget on screen.
void UnifyProcessorComms::buildLayout()
{
    setObjectName(QStringLiteral("UnifyProcessorCommsWidget"));
    resize(599, 458);
    setWindowTitle(tr("Unify Processors"));
    auto* main = namedLayout<QVBoxLayout>("verticalLayout_5", this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    main->addWidget(splitter);

    auto* candidates = new QGroupBox(splitter);
    candidates->setObjectName(QStringLiteral("groupBox_2"));
    auto* candidateLayout = namedLayout<QVBoxLayout>("verticalLayout", candidates);
    QWidget* columns = namedWidget("widget_4", candidates);
    auto* columnLayout = namedLayout<QHBoxLayout>("horizontalLayout_6", columns);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    // Both lists must exist before the listColumn calls below, which only place a list they are
    // given.
    listDevices = namedList("listDevices", columns);
    listDante = namedList("listDante", columns);
    columnLayout->addWidget(
        listColumn("widgetTarix", "verticalLayout_3", "lblTarix", tr("Processor"), listDevices, columns));
    columnLayout->addWidget(
        listColumn("widgetDante", "verticalLayout_2", "lblDante", tr("Dante Interface"), listDante, columns));
    candidateLayout->addWidget(columns);
    QWidget* unifyRow = namedWidget("widget_2", candidates);
    auto* unifyLayout = buttonRow("horizontalLayout_2", unifyRow);
    pushButtonAddQuembra = namedButton("pushButtonAddQuembra", tr("Add KVQ7126"), unifyRow);
    unifyLayout->addWidget(pushButtonAddQuembra);
    // The expanding spacer takes the spare width, which keeps the Add button at the left edge and
    // Unify at the right. The layout owns the spacer.
    unifyLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnUnify = namedButton("btnUnify", tr("Unify"), unifyRow);
    unifyLayout->addWidget(btnUnify);
    candidateLayout->addWidget(unifyRow);
    // The group is already a child of the splitter; adding it before the linked group makes it the
    // upper pane.
    splitter->addWidget(candidates);

    auto* linked = new QGroupBox(tr("Linked Interfaces"), splitter);
    linked->setObjectName(QStringLiteral("groupBox"));
    auto* linkedLayout = namedLayout<QVBoxLayout>("verticalLayout_4", linked);
    listUnified = namedList("listUnified", linked);
    listUnified->setEditTriggers(QAbstractItemView::NoEditTriggers);
    linkedLayout->addWidget(listUnified);
    QWidget* breakRow = namedWidget("widget_6", linked);
    auto* breakLayout = buttonRow("horizontalLayout_4", breakRow);
    // With the spacer in front, Break stays at the right edge. The 468 is only a preferred width,
    // since an expanding item may shrink or grow with the dialog.
    breakLayout->addItem(new QSpacerItem(468, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnBreak = namedButton("btnBreak", tr("Break"), breakRow);
    breakLayout->addWidget(btnBreak);
    linkedLayout->addWidget(breakRow);
    splitter->addWidget(linked);

    // This row belongs to the dialog and not to the splitter, so dragging the splitter handle
    // leaves Apply and Cancel in place.
    QWidget* dialogRow = namedWidget("widget_5", this);
    auto* dialogLayout = buttonRow("horizontalLayout_5", dialogRow);
    dialogLayout->addItem(new QSpacerItem(407, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnApply = namedButton("btnApply", tr("Apply"), dialogRow);
    btnCancel = namedButton("btnCancel", tr("Cancel"), dialogRow);
    dialogLayout->addWidget(btnApply);
    dialogLayout->addWidget(btnCancel);
    main->addWidget(dialogRow);

    // Selected rows have one look while active and another while not. The second keeps a choice
    // visible in the list without the focus, which matters because the two candidate lists each
    // hold a selection.
    const QString style = QStringLiteral(
        "QListWidget { show-decoration-selected: 1; alternate-background-color: #EEEEEE; }"
        "QListWidget::item:selected { border: 1px solid #6a6ea9; }"
        "QListWidget::item:selected:!active { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, "
        "stop: 0 #ABAFE5, stop: 1 #8588B2); }"
        "QListWidget::item:selected:active { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, "
        "stop: 0 #6a6ea9, stop: 1 #888dd9); }"
        "QListWidget::item:hover { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, "
        "stop: 0 #FAFBFE, stop: 1 #DCDEF1); }");
    // Single selection limits a pairing to one processor and one Dante interface. listUnified is
    // not in this loop and keeps the default look.
    for (QListWidget* list : {listDevices, listDante}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setStyleSheet(style);
    }
}

} // namespace zok
