#include "governor-builds/dornet/panel/PanelScreens.h"

#include "governor-builds/dornet/panel/Panel.h"
#include "governor/Main.h"

#include <set>
#include <string>

namespace {

const uint8_t uih_titleFont = 6, uih_verdictFont = 12, uih_lineFont = 34;
const uint8_t uih_centred = GUI_ALIGN_HCENTRE | GUI_ALIGN_VCENTRE;
const uint8_t uih_centreBottom = GUI_ALIGN_HCENTRE | GUI_ALIGN_BOTTOM;
const uint8_t uih_leftMiddle = GUI_ALIGN_LEFT | GUI_ALIGN_VCENTRE;
// Capacity 15 and the terminator.
const uint32_t uih_lineBytes = 16;
const int uih_warning = 1, uih_error = 2;

const GuiColorScheme* uih_SchemeOf(int severity)
{
    switch (severity) {
    case uih_warning:
        return &UI_SchemeOrange;
    case uih_error:
        return &UI_SchemeRed;
    default:
        return &UI_SchemeGreen;
    }
}

} // namespace

HealthScreen::HealthScreen(ScreenManager* owner) : UIPageScreen(owner)
{
    pageRecords_.AddStatusBar();
    pageRecords_.Title("Health");
    verdict_ = pageRecords_.Label(4, 47, 120, 44, uih_verdictFont, uih_centred, "", uih_lineBytes);
    for (int n = 0; n < 3; ++n)
        lines_[n] = pageRecords_.Label(4, uint16_t(69 + 22 * n), 120, 22, uih_lineFont, uih_centreBottom, "",
                                       uih_lineBytes);
    back_ = pageRecords_.Label(4, 135, 121, 22, uih_titleFont, uih_leftMiddle, "Back", uih_lineBytes, UI_INIT_ITEM);
    BindPage();
    // The page draws in the default scheme, which the screen sets by the
    // worst severity.
    page_->scheme = nullptr;
}

void HealthScreen::SetItem(int source, int severity, const char* title, const char* fault, const char* detail)
{
    const HealthItem item{source, severity, title ? title : "", fault ? fault : "", detail ? detail : ""};
    bool replaced = false;
    for (HealthItem& existing : items_) {
        if (existing.source == source) {
            existing = item;
            replaced = true;
        }
    }
    if (!replaced)
        items_.push_back(item);
}

void HealthScreen::EncoderDecEv()
{
    int i = index_ == -1 ? int(items_.size()) : index_;
    --i;
    if (i == -1)
        i = int(items_.size());
    --i;
    index_ = i;
    period_ = 0;
    UpdateEv();
    period_ = MANUAL_PERIOD_MS;
}

void HealthScreen::EncoderIncEv()
{
    period_ = 0;
    UpdateEv();
    period_ = MANUAL_PERIOD_MS;
}

void HealthScreen::EncoderSWEv()
{
    if (!Focused(pageRecords_, back_))
        return;
    UI_NoteActivity();
    owner_->GoBack();
}

void HealthScreen::ExitEv()
{
    Gui_SetDefaultColorScheme(&UI_SchemeNormal);
}

void HealthScreen::ShowLines(const char* first, const char* second, const char* third)
{
    GuiObject_SetText(lines_[0], first);
    GuiObject_Show(lines_[0], *first != '\0');
    GuiObject_SetText(lines_[1], second);
    GuiObject_SetText(lines_[2], third);
}

void HealthScreen::ShowItem(const HealthItem& item)
{
    GuiObject_SetText(verdict_, "");
    Gui_SetDefaultColorScheme(uih_SchemeOf(item.severity));
    ShowLines(item.title.c_str(), item.fault.c_str(), item.detail.c_str());
}

void HealthScreen::ShowSources(const char* verdict, const GuiColorScheme* scheme, int severity)
{
    std::set<int> sources;
    for (const HealthItem& item : items_)
        if (item.severity == severity)
            sources.insert(item.source);
    std::string listing = "DSP: ";
    for (int source : sources) {
        if (source != *sources.begin())
            listing += ", ";
        listing += std::to_string(source);
    }
    GuiObject_SetText(verdict_, verdict);
    Gui_SetDefaultColorScheme(scheme);
    ShowLines("", listing.c_str(), "");
}

void HealthScreen::ShowSummary()
{
    bool errors = false;
    bool warnings = false;
    for (const HealthItem& item : items_) {
        errors = errors || item.severity == uih_error;
        warnings = warnings || item.severity == uih_warning;
    }
    if (errors) {
        ShowSources("ERROR", &UI_SchemeRed, uih_error);
    } else if (warnings) {
        ShowSources("WARN", &UI_SchemeOrange, uih_warning);
    } else {
        GuiObject_SetText(verdict_, "ALL OK");
        Gui_SetDefaultColorScheme(&UI_SchemeGreen);
        ShowLines("", "", "");
    }
}

void HealthScreen::UpdateEv()
{
    UI_NoteActivity();
    const uint32_t now = MAIN_TickGet();
    if (now - lastUpdate_ < period_)
        return;
    if (items_.empty()) {
        index_ = -1;
        GuiObject_SetText(verdict_, "ALL OK");
        ShowLines("", "", "");
        Gui_SetDefaultColorScheme(&UI_SchemeGreen);
    } else if (uint32_t(index_) >= items_.size()) {
        ShowSummary();
        index_ = 0;
    } else {
        ShowItem(items_[size_t(index_)]);
        ++index_;
    }
    lastUpdate_ = now;
    period_ = AUTO_PERIOD_MS;
    // A new default scheme reaches every object only when it is drawn
    // again.
    GuiScreen_Invalidate(page_, true);
}
