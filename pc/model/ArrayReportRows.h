#pragma once

#include <QString>

namespace zok {

class LineArrayItem;

// What the array reports (the PDF page's module table and the CSV rows) list of one
// module beside its label, product and connection texts.
struct ModuleReportTexts
{
    // The angle of the selected connection with one decimal; empty when the splay
    // index lies outside the item's connection list.
    QString splay;
    // Empty for an item without a speaker.
    QString operatingMode;
    QString switchSetting;
};

// DMV modules show their "profile" setting as the operating mode and, for the
// subwoofers, their "cardioid" setting as the switch ("Rear 1:1" or "Rear 2:1" when
// it names one of those ratios); other products the name of the speaker's operating
// mode and its "switch" setting.
ModuleReportTexts moduleReportTexts(const LineArrayItem& item);

// One field of a CSV row: as it stands, or in double quotes with its quotes doubled
// when it holds a comma, a double quote or a line break.
QString csvField(const QString& text);

} // namespace zok
