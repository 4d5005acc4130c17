#pragma once

#include "devices/processor/services/SablinkFile.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace zok::processor_ui {

class SablinkChannelNames;

// The first page of the Sablink configuration dialog: for every Sablink with a leg
// on an output, a box with the input that feeds it, an arrow to each assigned leg
// and from each leg to its output. The dialog clears it and adds every Sablink again
// after each change.
class SablinkOverviewWidget : public QWidget
{
    Q_OBJECT

public:
    // The names of the inputs and outputs come from the dialog, which outlives the page.
    explicit SablinkOverviewWidget(const SablinkChannelNames* dialog, QWidget* parent = nullptr);

    void clearAssignments();
    // The diagram of one Sablink; nothing when none of its legs is on an output.
    void addAssignments(const CSablink& configuration);

private:
    const SablinkChannelNames* dialog_ = nullptr;
    QLabel* heading_ = nullptr;
    QVBoxLayout* list_ = nullptr;
};

} // namespace zok::processor_ui
