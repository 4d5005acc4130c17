#include "panels/PanelForm.h"

#include "core/gui/LoadedFormDialog.h"

#include <QVBoxLayout>
#include <QtGlobal>

namespace zok::processor_ui {

PanelForm::PanelForm(QWidget* host, const char* resourcePath) : path_(resourcePath)
{
    form_ = loadForm(QLatin1String(resourcePath), host);
    if (!form_)
        form_ = new QWidget(host);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);
}

void PanelForm::missing(const char* name) const
{
    qFatal("The form %s has no control named %s", path_, name);
}

} // namespace zok::processor_ui
