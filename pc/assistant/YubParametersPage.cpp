#include "assistant/YubParametersPage.h"

namespace zok {

YubParametersPage::YubParametersPage(Model*, ArraySettingsPage*, LineArrayGroup*, ArrayPreview*, QWidget* parent)
    : QWizardPage(parent)
{
}

} // namespace zok
