#include "panels/PanelForm.h"

#include "gui/LoadedFormDialog.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QtGlobal>

namespace zok::processor_ui {

PanelForm::PanelForm(QWidget* host, const char* resourcePath) : path_(resourcePath)
{
    form_ = loadForm(QLatin1String(resourcePath), host);
    if (!form_)
        form_ = new QWidget(host);
    // The dialog's own margins frame the form, whose layout has none of its own.
    auto* layout = new QVBoxLayout(host);
    layout->addWidget(form_);
    if (QLayout* inner = form_->layout())
        inner->setContentsMargins(0, 0, 0, 0);
}

void PanelForm::missing(const char* name) const
{
    qFatal("The form %s has no control named %s", path_, name);
}

} // namespace zok::processor_ui
