#pragma once

#include <QWizardPage>

namespace zok {

class ArrayPreview;
class ArraySettingsPage;
class LineArrayGroup;
class Model;

// The assistant's page for a group of columns. For now it holds no design of its
// own: it is a last page whose result is no group, so the wizard changes nothing.
class YubParametersPage : public QWizardPage
{
    Q_OBJECT

public:
    // None of them is owned; the edited group is null for a new array or a single
    // line array.
    YubParametersPage(Model* document, ArraySettingsPage* settingsPage, LineArrayGroup* editedGroup,
                     ArrayPreview* view, QWidget* parent = nullptr);

    // The designed group, owned by the page; the wizard copies it.
    LineArrayGroup* designedGroup() const { return nullptr; }

    int nextId() const override { return -1; }
};

} // namespace zok
