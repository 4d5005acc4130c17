#pragma once

#include "gui/LoadedFormDialog.h"

#include <QLatin1String>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

namespace zok {

// A widget of a loaded form, found by object name. The assistant's forms are
// compiled in; should a widget ever be missing from one, a hidden stand-in keeps the
// page usable.
template <class Widget>
Widget* formWidget(QWidget* form, const QString& name)
{
    if (auto* widget = form->findChild<Widget*>(name))
        return widget;
    auto* standIn = new Widget(form);
    standIn->setObjectName(name);
    standIn->hide();
    return standIn;
}

template <class Widget>
Widget* formWidget(QWidget* form, const char* name)
{
    return formWidget<Widget>(form, QLatin1String(name));
}

// The form of the resource path laid into the page, filling it; an empty widget
// when the form cannot be read.
inline QWidget* layFormInto(QWidget* page, const char* resourcePath)
{
    QWidget* form = loadForm(QString::fromLatin1(resourcePath), page);
    if (!form)
        form = new QWidget(page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(form);
    return form;
}

} // namespace zok
