/*
 * Builds a plain screen's page record over state kept in the screen itself, and keeps bounded
 * copies of the texts handed to it.
 */
#include "governor-builds/dornet/panel/PanelScreens.h"

#include "governor-builds/dornet/panel/Panel.h"
#include "governor-builds/dornet/panel/StatusIcons.h"

#include <cstring>

namespace {

const uint16_t ui_pageWidth = 128, ui_pageHeight = 160;

} // namespace

void UIText::Set(const char* text)
{
    // Null leaves the old text in place.
    if (!text || text == text_)
        return;
    // At most 31 characters are kept; strncpy adds no terminator when the text fills the count.
    std::strncpy(text_, text, CAPACITY - 1);
    text_[CAPACITY - 1] = '\0';
}

UIPlainScreen::UIPlainScreen(ScreenManager* owner, GuiObject* const* objects, void (*onActivate)(void),
                             void (*onDeactivate)(void))
    : UIScreen(owner),
      state_{nullptr, 0},
      record_{objects,  nullptr, nullptr, onActivate, onDeactivate, nullptr, 0, 0, ui_pageWidth, ui_pageHeight, 0,
              GuiText{}, nullptr, GUI_SCREEN_BACKGROUND, nullptr, &state_}
{
    GuiScreen_Init(&record_);
    page_ = &record_;
}

