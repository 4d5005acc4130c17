#pragma once

// The one buffer the panel formats a text in before a screen's setter copies
// it: free again when the setter returns.
enum { UI_SCREEN_TEXT_BYTES = 64 };
char* UI_ScreenText(void);
