#pragma once

#include <QString>

// The check-box and radio-button images of the dark look come in two sizes: 13
// pixels up to 120 DPI, 20 above.
int indicatorImageSize(int dpi);

// The application's style sheet while a dark palette is in force: check boxes,
// radio buttons, tree-view and menu indicators drawn with the program's light
// images, which the dark palette needs; size is 13 or 20.
QString darkApplicationStyleSheet(int size);

// The main window's menu-bar style sheet under a dark palette, its image size and
// paddings chosen by the screen's DPI.
QString darkMenuBarStyleSheet(int dpi);
