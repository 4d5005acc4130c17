#pragma once

#include "governor-builds/dornet/gui/GuiObject.h"

// The framework's own helpers over object records, shared by its files.

uint32_t gui_ObjectFlags(const GuiObject* object);
// The object's children (null-terminated), or null without relations.
GuiObject* const* gui_Children(const GuiObject* object);
GuiScreen* gui_ObjectScreen(const GuiObject* object);
// Releases the captured object, if any, with capture lost.
void gui_ReleaseCapture(void);
