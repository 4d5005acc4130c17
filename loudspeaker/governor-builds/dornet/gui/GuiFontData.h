#pragma once

#include "governor-builds/dornet/gui/GuiFont.h"

// The glyphs of the fonts the panel's texts use, and of the 192-character
// font 29.
extern const GuiFont Gui_PanelFont0;
extern const GuiFont Gui_PanelFont1;
extern const GuiFont Gui_PanelFont2;
extern const GuiFont Gui_PanelFont3;
extern const GuiFont Gui_PanelFont4;
extern const GuiFont Gui_PanelFont5;
extern const GuiFont Gui_PanelFont6;
extern const GuiFont Gui_PanelFont10;
extern const GuiFont Gui_PanelFont12;
extern const GuiFont Gui_PanelFont14;
extern const GuiFont Gui_PanelFont34;
extern const GuiFont Gui_PanelFont54;
extern const GuiFont Gui_PanelFont29;
