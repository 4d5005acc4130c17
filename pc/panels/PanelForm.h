#pragma once

#include <QWidget>

namespace zok::processor_ui {

// The Designer form of a panel dialog, loaded into the dialog and filling it within
// the dialog's margins; the dialog's controls are the form's children, found by
// object name.
class PanelForm
{
public:
    // An empty form when the resource cannot be read, so that the lookups fail
    // loudly rather than the dialog running without its controls.
    PanelForm(QWidget* host, const char* resourcePath);

    QWidget* widget() const { return form_; }

    // The form's control of that name; a form without it is a defect of the program,
    // reported with the name before anything uses it.
    template <class Widget>
    Widget* child(const char* name) const
    {
        auto* found = form_->findChild<Widget*>(QLatin1String(name));
        if (!found)
            missing(name);
        return found;
    }

private:
    [[noreturn]] void missing(const char* name) const;

    QWidget* form_ = nullptr;
    const char* path_ = nullptr;
};

} // namespace zok::processor_ui
