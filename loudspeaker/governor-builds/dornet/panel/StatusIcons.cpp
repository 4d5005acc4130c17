/*
 * Builds the port, lamp and neighbour icons as fixed sets of picture objects, one object for each
 * colour variant, and shows the variant that fits the current state. UI_StatusIconsInit fills the
 * objects and has to run before a page draws them. After that the setters store each new state in
 * ui_icons and change what is visible only where the page mode shows that icon. UI_SetPageMode
 * hides the icons of the other kind of page and replays the stored states, so a state set while
 * its icon was out of view appears on the next change of mode.
 */
#include "governor-builds/dornet/panel/StatusIcons.h"

#include "governor-builds/dornet/panel/Panel.h"
#include "governor-builds/dornet/panel/StatusIconPictures.h"

namespace {

// Palettes of two entries: the colour of the clear bits, then black.
enum UiPalette { UI_DARK_GREY, UI_GREEN, UI_ORANGE, UI_RED, UI_LIGHT_GREY, UI_YELLOW, UI_BLACK, UI_PALETTES };
// Indexed by UiPalette, so the rows must keep the order of that enum. The last row is black twice,
// which turns any picture into a solid black rectangle.
const uint16_t ui_palettes[UI_PALETTES][2] = {
    {UI_ICON_DARK_GREY, UI_ICON_BLACK}, {UI_ICON_GREEN, UI_ICON_BLACK},      {UI_ICON_ORANGE, UI_ICON_BLACK},
    {UI_ICON_RED, UI_ICON_BLACK},       {UI_ICON_LIGHT_GREY, UI_ICON_BLACK}, {UI_ICON_YELLOW, UI_ICON_BLACK},
    {UI_ICON_BLACK, UI_ICON_BLACK},
};

// The variants of the port icons and lamps by state; the neighbour colours
// by colour index.
const UiPalette ui_portColours[UI_PORT_VARIANTS] = {UI_DARK_GREY, UI_GREEN, UI_ORANGE, UI_RED};
// A lamp's state is used directly as the index here. The two lamps agree up to 2; state 3 is red
// on lamp 1 but yellow on lamp 2, whose red is state 4.
const UiPalette ui_lamp1Colours[UI_LAMP1_VARIANTS] = {UI_DARK_GREY, UI_GREEN, UI_ORANGE, UI_RED};
const UiPalette ui_lamp2Colours[UI_LAMP2_VARIANTS] = {UI_DARK_GREY, UI_GREEN, UI_ORANGE, UI_YELLOW, UI_RED};
// Orange has a place in the table, but ui_ColourOf yields only the indices 0, 3 and 2, so no
// neighbour state selects it.
const UiPalette ui_neighbourColours[UI_NEIGHBOUR_COLOURS] = {UI_GREEN, UI_ORANGE, UI_LIGHT_GREY, UI_YELLOW};

// The object array is laid out as ports, lamp 1, lamp 2, neighbours. With 4 × 4 port objects, 4
// and 5 lamp objects and 24 neighbour pictures, lamp 1 starts at 16, lamp 2 at 20, the neighbours
// at 25, and there are 49 objects.
enum {
    UI_ICONS = UI_PORT_ICONS * UI_PORT_VARIANTS + UI_LAMP1_VARIANTS + UI_LAMP2_VARIANTS + UI_NEIGHBOUR_PICTURES,
    UI_FIRST_LAMP1 = UI_PORT_ICONS * UI_PORT_VARIANTS,
    UI_FIRST_LAMP2 = UI_FIRST_LAMP1 + UI_LAMP1_VARIANTS,
    UI_FIRST_NEIGHBOUR = UI_FIRST_LAMP2 + UI_LAMP2_VARIANTS,
    // Neighbour states: none, three colours, and the state shown as no link.
    UI_STATE_NONE = 0,
    UI_STATE_NO_LINK = 4,
    // Links are a bit mask, so both is 1 | 2 = 3. The same 3 also serves as the highest neighbour
    // state that has a colour.
    UI_LINK_UPPER = 1,
    UI_LINK_LOWER = 2,
    UI_LINKS_BOTH = 3,
    UI_LAMP1 = 1,
    UI_LAMP2 = 2
};

// Left edges 26 pixels apart for icons 24 wide, which leaves a gap of 2 pixels.
const uint16_t ui_portX[UI_PORT_ICONS] = {23, 49, 75, 101};
const uint16_t ui_portY = 45, ui_portSide = 24;
const uint16_t ui_triangleWidth = 16, ui_triangleHeight = 10, ui_lowerTriangleY = 149;
// The status bar is packed without gaps: 4 + 15 = 19 is the second lamp's edge, and 19 + 15 = 34
// is the arrows'. A change of the lamp width has to move both.
const uint16_t ui_lampX[2] = {4, 19};
const uint16_t ui_lampWidth = 15, ui_barHeight = 14;
const uint16_t ui_arrowX = 34, ui_arrowWidth = 10;
// Objects are enabled and hidden until this module shows them.
const uint32_t ui_iconFlags = GUI_OBJ_ENABLED;

// The parts one object points to. The picture holds the address of the bitmap beside it and the
// object holds the addresses of state and picture, so a record must stay where it is and must not
// be copied to another place.
struct UiIconRecord {
    GuiObjectState state;
    GuiBitmap bitmap;
    GuiPicture picture;
};

UiIconRecord ui_records[UI_ICONS];
GuiObject ui_objects[UI_ICONS];

// What the setters were last told, whether it is on view or not. The values are kept as given,
// also those out of range, and are checked when they are drawn.
struct UiIconState {
    int pageMode;
    int lamps[2];
    int ports[UI_PORT_ICONS];
    int links;
    int neighbourState;
};
// Page mode 1 is the status bar, so port states set before the first UI_SetPageMode(0) are stored
// and not drawn.
const UiIconState ui_iconsAtLoad = {1, {0, 0}, {0, 0, 0, 0}, 0, 0};
UiIconState ui_icons = ui_iconsAtLoad;

// Fills the record and the object at one index of ui_objects. Running it again for the same index
// overwrites the object, including its state, with the initial one.
void ui_Make(int index, uint16_t x, uint16_t y, uint16_t width, uint16_t height, UiIconPicture picture,
             UiPalette palette)
{
    UiIconRecord& record = ui_records[index];
    record.state = GuiObjectState{Gui_InitialState(ui_iconFlags), nullptr};
    record.bitmap.image = UI_IconPicture(picture);
    record.bitmap.palette = ui_palettes[palette];
    record.picture.bitmap = &record.bitmap;
    ui_objects[index] = GuiObject{x,       y,       width,   height,        0, nullptr, &record.picture,
                                  &GuiKind_Picture, nullptr, nullptr, nullptr, ui_iconFlags, nullptr,
                                  &record.state};
}

// Makes one picture in the four neighbour colours at consecutive entries. The entry bases in the
// header are therefore 4 apart: base 4 (lower triangle) with colour 3 is entry 7, the yellow one.
void ui_MakeNeighbourSet(int first, uint16_t x, uint16_t y, uint16_t width, uint16_t height, UiIconPicture picture)
{
    for (int colour = 0; colour < UI_NEIGHBOUR_COLOURS; ++colour)
        ui_Make(UI_FIRST_NEIGHBOUR + first + colour, x, y, width, height, picture, ui_neighbourColours[colour]);
}

void ui_Show(GuiObject* object, bool visible)
{
    GuiObject_Show(object, visible);
}

// Here first is an index into ui_objects, not an entry of the neighbour table; callers add
// UI_FIRST_NEIGHBOUR themselves.
void ui_HideRange(int first, int count)
{
    for (int i = 0; i < count; ++i)
        ui_Show(&ui_objects[first + i], false);
}

void ui_ShowNeighbour(int entry)
{
    ui_Show(UI_NeighbourIcon(entry), true);
}

// The colour index of a neighbour state 1 to 3.
int ui_ColourOf(int state)
{
    // State 1 is green, 2 yellow and 3 light grey. Entry 0 only fills the place of state 0; a
    // state above 3 would read past the table, so the caller checks the range first.
    static const int colours[UI_LINKS_BOTH + 1] = {0, 0, 3, 2};
    return colours[state];
}

// Takes the lamp number, 1 or 2, and redraws it from the stored state. All variants are hidden
// first because they lie on the same spot; a state without a variant, such as 4 on lamp 1, leaves
// the lamp hidden.
void ui_DrawLamp(int lamp)
{
    const int first = lamp == UI_LAMP1 ? UI_FIRST_LAMP1 : UI_FIRST_LAMP2;
    const int variants = lamp == UI_LAMP1 ? UI_LAMP1_VARIANTS : UI_LAMP2_VARIANTS;
    const int state = ui_icons.lamps[lamp - 1];
    ui_HideRange(first, variants);
    if (state >= 0 && state < variants)
        ui_Show(&ui_objects[first + state], true);
}

} // namespace

// This list and the status bar's divide the 49 objects between them, each object in exactly one.
// UI_SetPageMode hides by the same division, so an icon moved from one list to the other needs its
// ranges changed as well.
GuiObject* const UI_IdlePageIcons[] = {
    &ui_objects[0],  &ui_objects[1],  &ui_objects[2],  &ui_objects[3],  &ui_objects[4],  &ui_objects[5],
    &ui_objects[6],  &ui_objects[7],  &ui_objects[8],  &ui_objects[9],  &ui_objects[10], &ui_objects[11],
    &ui_objects[12], &ui_objects[13], &ui_objects[14], &ui_objects[15],
    &ui_objects[UI_FIRST_NEIGHBOUR + 0], &ui_objects[UI_FIRST_NEIGHBOUR + 1], &ui_objects[UI_FIRST_NEIGHBOUR + 2],
    &ui_objects[UI_FIRST_NEIGHBOUR + 3], &ui_objects[UI_FIRST_NEIGHBOUR + 4], &ui_objects[UI_FIRST_NEIGHBOUR + 5],
    &ui_objects[UI_FIRST_NEIGHBOUR + 6], &ui_objects[UI_FIRST_NEIGHBOUR + 7],
    &ui_objects[UI_FIRST_NEIGHBOUR + UI_NEIGHBOUR_UPPER_DARK_GREY],
    &ui_objects[UI_FIRST_NEIGHBOUR + UI_NEIGHBOUR_LOWER_DARK_GREY], nullptr};

GuiObject* const UI_StatusBarIcons[] = {
    &ui_objects[UI_FIRST_LAMP1 + 0], &ui_objects[UI_FIRST_LAMP1 + 1], &ui_objects[UI_FIRST_LAMP1 + 2],
    &ui_objects[UI_FIRST_LAMP1 + 3], &ui_objects[UI_FIRST_LAMP2 + 0], &ui_objects[UI_FIRST_LAMP2 + 1],
    &ui_objects[UI_FIRST_LAMP2 + 2], &ui_objects[UI_FIRST_LAMP2 + 3], &ui_objects[UI_FIRST_LAMP2 + 4],
    &ui_objects[UI_FIRST_NEIGHBOUR + 8],  &ui_objects[UI_FIRST_NEIGHBOUR + 9],  &ui_objects[UI_FIRST_NEIGHBOUR + 10],
    &ui_objects[UI_FIRST_NEIGHBOUR + 11], &ui_objects[UI_FIRST_NEIGHBOUR + 12], &ui_objects[UI_FIRST_NEIGHBOUR + 13],
    &ui_objects[UI_FIRST_NEIGHBOUR + 14], &ui_objects[UI_FIRST_NEIGHBOUR + 15], &ui_objects[UI_FIRST_NEIGHBOUR + 16],
    &ui_objects[UI_FIRST_NEIGHBOUR + 17], &ui_objects[UI_FIRST_NEIGHBOUR + 18], &ui_objects[UI_FIRST_NEIGHBOUR + 19],
    &ui_objects[UI_FIRST_NEIGHBOUR + 20], &ui_objects[UI_FIRST_NEIGHBOUR + 21], nullptr};

// The variants of a port lie together: port 2 in variant 1 is object 2 * 4 + 1 = 9, the green P2
// icon. Numbers out of range give null.
GuiObject* UI_PortIcon(int port, int variant)
{
    if (port < 0 || port >= UI_PORT_ICONS || variant < 0 || variant >= UI_PORT_VARIANTS)
        return nullptr;
    return &ui_objects[port * UI_PORT_VARIANTS + variant];
}

GuiObject* UI_LampIcon(int lamp, int variant)
{
    if (lamp == UI_LAMP1 && variant >= 0 && variant < UI_LAMP1_VARIANTS)
        return &ui_objects[UI_FIRST_LAMP1 + variant];
    if (lamp == UI_LAMP2 && variant >= 0 && variant < UI_LAMP2_VARIANTS)
        return &ui_objects[UI_FIRST_LAMP2 + variant];
    return nullptr;
}

GuiObject* UI_NeighbourIcon(int entry)
{
    return entry >= 0 && entry < UI_NEIGHBOUR_PICTURES ? &ui_objects[UI_FIRST_NEIGHBOUR + entry] : nullptr;
}

void UI_StatusIconsInit(void)
{
    // The order is the port number that UI_SetPortIcon takes, and it matches the positions in
    // ui_portX.
    const UiIconPicture ports[UI_PORT_ICONS] = {UI_PICTURE_PORT_P1, UI_PICTURE_PORT_S1, UI_PICTURE_PORT_P2,
                                                UI_PICTURE_PORT_S2};
    for (int port = 0; port < UI_PORT_ICONS; ++port)
        for (int variant = 0; variant < UI_PORT_VARIANTS; ++variant)
            ui_Make(port * UI_PORT_VARIANTS + variant, ui_portX[port], ui_portY, ui_portSide, ui_portSide,
                    ports[port], ui_portColours[variant]);
    for (int variant = 0; variant < UI_LAMP1_VARIANTS; ++variant)
        ui_Make(UI_FIRST_LAMP1 + variant, ui_lampX[0], 0, ui_lampWidth, ui_barHeight, UI_PICTURE_LAMP,
                ui_lamp1Colours[variant]);
    for (int variant = 0; variant < UI_LAMP2_VARIANTS; ++variant)
        ui_Make(UI_FIRST_LAMP2 + variant, ui_lampX[1], 0, ui_lampWidth, ui_barHeight, UI_PICTURE_LAMP,
                ui_lamp2Colours[variant]);
    ui_MakeNeighbourSet(UI_NEIGHBOUR_UPPER, 0, 0, ui_triangleWidth, ui_triangleHeight, UI_PICTURE_TRIANGLE_UP);
    ui_MakeNeighbourSet(UI_NEIGHBOUR_LOWER, 0, ui_lowerTriangleY, ui_triangleWidth, ui_triangleHeight,
                        UI_PICTURE_TRIANGLE_DOWN);
    ui_MakeNeighbourSet(UI_NEIGHBOUR_UP_ARROW, ui_arrowX, 0, ui_arrowWidth, ui_barHeight, UI_PICTURE_ARROW_UP);
    ui_MakeNeighbourSet(UI_NEIGHBOUR_DOWN_ARROW, ui_arrowX, 0, ui_arrowWidth, ui_barHeight, UI_PICTURE_ARROW_DOWN);
    ui_MakeNeighbourSet(UI_NEIGHBOUR_BOTH_ARROWS, ui_arrowX, 0, ui_arrowWidth, ui_barHeight, UI_PICTURE_ARROWS_BOTH);
    // The same arrows in the all-black palette, a black rectangle that blanks the arrow area of
    // the bar.
    ui_Make(UI_FIRST_NEIGHBOUR + UI_NEIGHBOUR_BOTH_BLACK, ui_arrowX, 0, ui_arrowWidth, ui_barHeight,
            UI_PICTURE_ARROWS_BOTH, UI_BLACK);
    ui_Make(UI_FIRST_NEIGHBOUR + UI_NEIGHBOUR_BOTH_DARK_GREY, ui_arrowX, 0, ui_arrowWidth, ui_barHeight,
            UI_PICTURE_ARROWS_BOTH, UI_DARK_GREY);
    ui_Make(UI_FIRST_NEIGHBOUR + UI_NEIGHBOUR_UPPER_DARK_GREY, 0, 0, ui_triangleWidth, ui_triangleHeight,
            UI_PICTURE_TRIANGLE_UP, UI_DARK_GREY);
    ui_Make(UI_FIRST_NEIGHBOUR + UI_NEIGHBOUR_LOWER_DARK_GREY, 0, ui_lowerTriangleY, ui_triangleWidth,
            ui_triangleHeight, UI_PICTURE_TRIANGLE_DOWN, UI_DARK_GREY);
    // The stored states go back together with the objects, so that a later replay does not bring
    // back icons from before the call.
    ui_icons = ui_iconsAtLoad;
}

// Mode 0 is the idle page with ports and triangles; other modes have the status bar with lamps and
// arrows.
void UI_SetPageMode(int mode)
{
    // The mode is stored before anything is drawn, because UI_SetNeighbourIcons and UI_SetPortIcon
    // read it to decide what to show.
    ui_icons.pageMode = mode;
    if (mode != 0) {
        ui_HideRange(0, UI_PORT_ICONS * UI_PORT_VARIANTS);
        // The upper and lower sets are adjacent, so one range of 8 covers both; the dark grey
        // triangles stand at the end of the table and are hidden singly.
        ui_HideRange(UI_FIRST_NEIGHBOUR + UI_NEIGHBOUR_UPPER, 2 * UI_NEIGHBOUR_COLOURS);
        ui_Show(UI_NeighbourIcon(UI_NEIGHBOUR_UPPER_DARK_GREY), false);
        ui_Show(UI_NeighbourIcon(UI_NEIGHBOUR_LOWER_DARK_GREY), false);
    } else {
        ui_HideRange(UI_FIRST_LAMP1, UI_LAMP1_VARIANTS + UI_LAMP2_VARIANTS);
        // Entries 8 to 21, that is 21 - 8 + 1 = 14 pictures: the three arrow sets and the black
        // and dark grey arrows.
        ui_HideRange(UI_FIRST_NEIGHBOUR + UI_NEIGHBOUR_UP_ARROW, UI_NEIGHBOUR_BOTH_DARK_GREY - UI_NEIGHBOUR_UP_ARROW + 1);
    }
    // Only mode 1 redraws the lamps; another nonzero mode leaves them as they stand.
    if (mode == 1) {
        ui_DrawLamp(UI_LAMP1);
        ui_DrawLamp(UI_LAMP2);
    }
    UI_SetNeighbourIcons(ui_icons.links, ui_icons.neighbourState);
    if (mode == 0)
        for (int port = 0; port < UI_PORT_ICONS; ++port)
            UI_SetPortIcon(port, ui_icons.ports[port]);
}

void UI_SetStatusLamp(int state)
{
    ui_icons.lamps[0] = state;
    if (ui_icons.pageMode == 1)
        ui_DrawLamp(UI_LAMP1);
}

void UI_SetStatusLampOn(int on)
{
    UI_SetStatusLamp(on ? 1 : 0);
}

void UI_SetNeighbourIcons(int links, int state)
{
    // Stored before the drawing, so that a change of page mode can repeat the call with the same
    // values.
    ui_icons.links = links;
    ui_icons.neighbourState = state;
    // Every neighbour picture is hidden first, so each path below has only to show what it wants,
    // and a path that shows nothing leaves the area empty.
    ui_HideRange(UI_FIRST_NEIGHBOUR, UI_NEIGHBOUR_PICTURES);
    const bool coloured = state >= 1 && state <= UI_LINKS_BOTH;
    const int colour = coloured ? ui_ColourOf(state) : 0;
    if (ui_icons.pageMode == 0) {
        // On the idle page nothing linked gives both triangles in dark grey. These cases and the
        // coloured one below exclude each other, since that needs links of 1 to 3 and a state of 1
        // to 3.
        if (links == 0 || state == UI_STATE_NONE || state == UI_STATE_NO_LINK) {
            ui_ShowNeighbour(UI_NEIGHBOUR_UPPER_DARK_GREY);
            ui_ShowNeighbour(UI_NEIGHBOUR_LOWER_DARK_GREY);
        }
        if (coloured && links >= UI_LINK_UPPER && links <= UI_LINKS_BOTH) {
            // Links 1 with state 2 shows entry 0 + 3, the yellow upper triangle, and leaves the
            // lower one hidden.
            if (links & UI_LINK_UPPER)
                ui_ShowNeighbour(UI_NEIGHBOUR_UPPER + colour);
            if (links & UI_LINK_LOWER)
                ui_ShowNeighbour(UI_NEIGHBOUR_LOWER + colour);
        }
        return;
    }
    // The state is tested before the links: in the status bar state 0 or 4 gives the black arrows
    // even when links is 0, and dark grey needs a coloured or unknown state without links.
    if (state == UI_STATE_NONE || state == UI_STATE_NO_LINK) {
        ui_ShowNeighbour(UI_NEIGHBOUR_BOTH_BLACK);
        return;
    }
    if (links == 0) {
        ui_ShowNeighbour(UI_NEIGHBOUR_BOTH_DARK_GREY);
        return;
    }
    if (!coloured)
        return;
    // Links 2 with state 3 shows entry 12 + 2 = 14, the light grey down arrow.
    if (links == UI_LINK_UPPER)
        ui_ShowNeighbour(UI_NEIGHBOUR_UP_ARROW + colour);
    else if (links == UI_LINK_LOWER)
        ui_ShowNeighbour(UI_NEIGHBOUR_DOWN_ARROW + colour);
    else if (links == UI_LINKS_BOTH)
        ui_ShowNeighbour(UI_NEIGHBOUR_BOTH_ARROWS + colour);
}

void UI_ShowNeighbourLinks(int links, int state)
{
    UI_SetNeighbourIcons(links, state);
}

void UI_SetPortIcon(int port, int state)
{
    if (port < 0 || port >= UI_PORT_ICONS)
        return;
    // Kept even when the idle page is not on view, since UI_SetPageMode(0) draws the ports from
    // here.
    ui_icons.ports[port] = state;
    // A state without a variant returns before the hiding, so the icon shown until then stays.
    if (ui_icons.pageMode != 0 || state < 0 || state >= UI_PORT_VARIANTS)
        return;
    ui_HideRange(port * UI_PORT_VARIANTS, UI_PORT_VARIANTS);
    ui_Show(UI_PortIcon(port, state), true);
}
