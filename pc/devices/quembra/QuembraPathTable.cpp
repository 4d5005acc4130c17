#include "devices/quembra/QuembraPathTable.h"

namespace zok {

namespace {

std::vector<QuembraPathRow> buildTable()
{
    std::vector<QuembraPathRow> rows = {
        {QStringLiteral("system/rev"), false, true, -1, -1},
        {QStringLiteral("system/dante_mod"), false, true, -1, 18},
        {QStringLiteral("system/dante_info"), false, true, 19, -1},
        {QStringLiteral("system/network"), false, true, -1, -1},
        {QStringLiteral("system/dev_id"), false, true, -1, -1},
        {QStringLiteral("system/lib_info"), false, true, -1, -1},
        {QStringLiteral("spkr/devices"), true, false, -1, -1},
    };
    for (int i = 0; i < 4; ++i)
        rows.push_back({QStringLiteral("spkr/preset/%1").arg(i), true, false, -1, -1});
    rows.push_back({QStringLiteral("ampli/pwron_cmd"), true, true, -1, -1});
    rows.push_back({QStringLiteral("ampli/pwron_sett"), true, false, -1, -1});
    rows.push_back({QStringLiteral("ampli/priority"), true, true, -1, -1});
    rows.push_back({QStringLiteral("ampli/signal_gen"), true, true, -1, -1});
    for (const char* path : {"ampli/din_en", "ampli/dev_labels", "ampli/dir_mode", "ampli/routing_mtx"})
        rows.push_back({QLatin1String(path), true, false, -1, -1});
    for (int i = 0; i < 4; ++i)
        for (const char* leaf : {"main_gain", "bkp_gain", "bkp_sett"})
            rows.push_back({QStringLiteral("ampli/%1/%2").arg(i).arg(QLatin1String(leaf)), true, false, -1, -1});
    for (int i = 0; i < 4; ++i)
        for (const char* leaf : {"in_mute", "in_gain", "user_eq", "user_delay", "out_mute"})
            rows.push_back({QStringLiteral("spkr/%1/%2").arg(i).arg(QLatin1String(leaf)), true, false, -1, -1});
    return rows;
}

} // namespace

const std::vector<QuembraPathRow>& quembraPathTable()
{
    static const std::vector<QuembraPathRow> table = buildTable();
    return table;
}

const QuembraPathRow* quembraPathRow(const QString& path)
{
    for (const QuembraPathRow& row : quembraPathTable())
        if (row.path == path)
            return &row;
    return nullptr;
}

} // namespace zok
