#pragma once

#include <QWizardPage>

namespace zok {

class ArrayPreview;
class ArraySettingsPage;
class LineArrayGroup;
class Model;

// The assistant's page for subwoofer layouts. For now it finds no layouts: it is a
// last page whose result is no group, so the wizard changes nothing.
class DrupParametersPage : public QWizardPage
{
    Q_OBJECT

public:
    // None of them is owned; the edited group is null for a new array or a single
    // line array.
    DrupParametersPage(Model* document, ArraySettingsPage* settingsPage, LineArrayGroup* editedGroup,
                      ArrayPreview* view, QWidget* parent = nullptr);

    // The group of the layout the user chose, owned by the page; null while there
    // are no layouts. The wizard copies it.
    LineArrayGroup* selectedLayoutGroup() const { return nullptr; }

    int nextId() const override { return -1; }
};

} // namespace zok
