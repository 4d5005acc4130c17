#pragma once

#include "gui/LoadedFormDialog.h"

class QCheckBox;
class QSpinBox;

namespace zok {

class QuadSurface;

// The custom microphone grid box over its loaded form ("Custom Mic Grid"), which it
// owns: the two counts and whether the grid keeps off the surface's edges. The
// caller loads and prepares the form, runs it modally and reads the choice on OK.
class MicGridDialog : public LoadedFormDialog
{
    Q_OBJECT

public:
    static constexpr const char* formPath = ":/sonoplexisUiFiles/dialogs/micGridDialog/micGridDialog.ui";

    // Takes the form (null when it could not be loaded) and wires it.
    explicit MicGridDialog(QWidget* form);
    ~MicGridDialog() override;

    // Finds the boxes by name and connects the preset buttons.
    void setupForm();

    // 0 without a form.
    int firstCount() const;
    int secondCount() const;
    bool excludeEdges() const;

public slots:
    void clicked1x1();
    void clicked3x5();
    void clicked5x7();

private:
    void preset(int first, int second);

    QSpinBox* length_ = nullptr;
    QSpinBox* width_ = nullptr;
    QCheckBox* excludeEdges_ = nullptr;
};

// Places a grid of new microphones on the surface, each locked to it and raised by
// its ear height when it is an audience: the first count along the shorter of the
// edges from corner 0 (the second edge, to corner 3, when both are as long), the
// second count across. Without excluded edges the outer rows lie on the edges;
// with them the grid keeps one step off every edge. Nothing outside a venue.
void createMicGrid(QuadSurface* surface, int firstCount, int secondCount, bool excludeEdges);

} // namespace zok
