#include "assistant/DrupParametersPage.h"

namespace zok {

DrupParametersPage::DrupParametersPage(Model*, ArraySettingsPage*, LineArrayGroup*, ArrayPreview*, QWidget* parent)
    : QWizardPage(parent)
{
}

} // namespace zok
