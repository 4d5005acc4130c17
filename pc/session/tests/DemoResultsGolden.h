#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <map>
#include <numeric>
#include <vector>

namespace zok::testing {

// The demo's prediction as text: one line per value list, "kind<TAB>name<TAB>field"
// for its key and the numbers after a further tab, separated by spaces. Surfaces
// give their coarse samples in full and the fine grid's size, range and mean, the
// map the same, microphones their level, and each module of an array its aim and
// seams with the flags that say whether a build set them.
using DemoResults = std::map<QString, std::vector<double>>;

constexpr double resultsToleranceDb = 0.01;

inline QString resultsKey(const QString& kind, const QString& name, const QString& field)
{
    return kind + QLatin1Char('\t') + name + QLatin1Char('\t') + field;
}

// The size of a grid, and its values' range and mean; an empty grid gives its size
// alone.
template <class Grid>
std::vector<double> gridSummary(const Grid& grid)
{
    std::vector<double> summary{double(grid.rows), double(grid.columns)};
    if (grid.values.empty())
        return summary;
    double low = grid.values.front();
    double high = low;
    for (float value : grid.values) {
        low = std::min(low, double(value));
        high = std::max(high, double(value));
    }
    summary.push_back(low);
    summary.push_back(high);
    summary.push_back(std::accumulate(grid.values.begin(), grid.values.end(), 0.0) / double(grid.values.size()));
    return summary;
}

template <class Grid>
std::vector<double> gridValues(const Grid& grid)
{
    std::vector<double> values{double(grid.rows), double(grid.columns)};
    values.insert(values.end(), grid.values.begin(), grid.values.end());
    return values;
}

inline DemoResults readDemoResults(const QString& path)
{
    DemoResults results;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return results;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 4 || line.startsWith(QLatin1Char('#')))
            continue;
        std::vector<double>& values = results[resultsKey(fields[0], fields[1], fields[2])];
        for (const QString& number : fields[3].split(QLatin1Char(' '), Qt::SkipEmptyParts))
            values.push_back(number.toDouble());
    }
    return results;
}

inline void writeDemoResults(const QString& path, const DemoResults& results)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
    QTextStream out(&file);
    out << "# The demo project's prediction, levels in dB and angles in degrees; see DemoResultsGolden.h.\n";
    for (const auto& [key, values] : results) {
        QStringList numbers;
        for (double value : values)
            numbers << QString::number(value, 'f', 4);
        out << key << '\t' << numbers.join(QLatin1Char(' ')) << '\n';
    }
}

inline void expectSameResults(const DemoResults& computed, const DemoResults& expected)
{
    QStringList missing;
    QStringList extra;
    for (const auto& entry : expected)
        if (!computed.count(entry.first))
            missing << entry.first;
    for (const auto& entry : computed)
        if (!expected.count(entry.first))
            extra << entry.first;
    EXPECT_TRUE(missing.isEmpty()) << "missing: " << missing.join(", ").toStdString();
    EXPECT_TRUE(extra.isEmpty()) << "not expected: " << extra.join(", ").toStdString();
    for (const auto& [key, values] : expected) {
        const auto found = computed.find(key);
        if (found == computed.end())
            continue;
        ASSERT_EQ(found->second.size(), values.size()) << key.toStdString();
        int differing = 0;
        for (std::size_t index = 0; index < values.size(); ++index)
            if (!(std::abs(found->second[index] - values[index]) <= resultsToleranceDb))
                ++differing;
        EXPECT_EQ(differing, 0) << key.toStdString() << ": values differ";
    }
}

// Whether two entries of acoustic-model archives are equal byte for byte but for
// the time stamps the engine's model holds (the seconds since 1970 at which its
// objects were made and last changed, as 32-bit words): every difference must lie in
// a word that reads as a time between 2000 and 2100 in both.
inline bool sameExceptTimeStamps(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    const auto word = [](const std::string& bytes, std::size_t at) {
        std::uint32_t value = 0;
        for (int k = 3; k >= 0; --k)
            value = (value << 8) | std::uint8_t(bytes[at + std::size_t(k)]);
        return value;
    };
    const auto isTime = [](std::uint32_t value) { return value >= 946684800u && value < 4102444800u; };
    for (std::size_t index = 0; index < a.size(); ++index) {
        if (a[index] == b[index])
            continue;
        bool stamp = false;
        for (std::size_t start = index >= 3 ? index - 3 : 0; start <= index && !stamp; ++start) {
            if (start + 4 > a.size())
                break;
            if (isTime(word(a, start)) && isTime(word(b, start))) {
                stamp = true;
                index = start + 3;
            }
        }
        if (!stamp)
            return false;
    }
    return true;
}

// Whether the committed results are to be written anew instead of compared.
inline bool rewritingDemoResults()
{
    return qEnvironmentVariableIsSet("SONOPLEXIS_WRITE_DEMO_RESULTS");
}

} // namespace zok::testing
