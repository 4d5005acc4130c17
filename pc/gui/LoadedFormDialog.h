#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

// The top-level widget of a Designer form of the program's resources, built with
// the parent given; null when the form cannot be read.
QWidget* loadForm(const QString& resourcePath, QWidget* parent);

// Takes the context-help button off a loaded dialog form, and gives it the dark title
// bar while the dark theme is on.
void prepareDialogWindow(QWidget* form, bool darkTitleBar);

// An option dialog of the main window: a QObject (child of the main window or the
// design view) holding the dialog loaded from its form, whose widgets it finds by
// object name. The form belongs to its own Qt parent; it may be null when it could
// not be loaded, and the dialog then has no widgets.
class LoadedFormDialog : public QObject
{
public:
    LoadedFormDialog(QWidget* form, QObject* parent);

    QWidget* form() const { return form_; }

    // Shows, raises and activates the form.
    void show();

protected:
    template <class Widget>
    Widget* formChild(const char* name) const
    {
        return form_ ? form_->findChild<Widget*>(QLatin1String(name)) : nullptr;
    }

private:
    QWidget* form_;
};
