#include "ReferenceRun.h"
#include "WidgetApplication.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "panels/AudioMeterWidget.h"
#include "panels/haverstrand/HvTitleWidget.h"

#include <QVector>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

// One meter table of an amplifier delivered to the title strips of 40 columns (twenty
// zones and twenty analogue inputs) while no level changes, as between the moments
// the music moves. Beside it, in the same run, a plain loop reads the same 40 levels
// into an array. Named apart from the other benchmarks, which share its build unit.
namespace hv_title_meters_bench {

constexpr int channelsOfEachKind = 20;
constexpr int strips = 2 * channelsOfEachKind;
// Tables per timed round, so that reading the clock weighs nothing beside the work.
constexpr int tablesPerRound = 256;

QString definitionText()
{
    const QString meters = QStringLiteral("<Param name='LEVEL' type='float' min='-100' max='0' meter='1'/>"
                                          "<Param name='CLIP' type='float' min='0' max='1' meter='1'/>");
    QString text = QStringLiteral("<hv><Table name='enum'><EnumType type='3' name='iid' var='IID'>");
    for (int i = 0; i < channelsOfEachKind; ++i)
        text += QStringLiteral("<EnumValue>%1</EnumValue>").arg(100 + i);
    text += QStringLiteral("</EnumType></Table><Device>");
    for (int i = 0; i < channelsOfEachKind; ++i)
        text += QStringLiteral("<Segment name='IN-%1'><Param name='GAIN' type='float' min='-80' max='12'/>"
                               "<Param name='STEREO' type='boolean'/>%2</Segment>")
                    .arg(100 + i)
                    .arg(meters);
    text += QStringLiteral("<Segment name='ZONE'><Param name='COUNT' type='integer' min='0' max='26' def='%1'/></Segment>")
                .arg(channelsOfEachKind);
    for (int i = 0; i < channelsOfEachKind; ++i)
        text += QStringLiteral("<Segment name='ZONE-%1'><Param name='GAIN' type='float' min='-80' max='12'/>"
                               "<Param name='MUTE' type='boolean'/><Param name='STEREO' type='boolean'/>%2</Segment>")
                    .arg(QChar('A' + i))
                    .arg(meters);
    return text + QStringLiteral("</Device></hv>");
}

void addProduct()
{
    auto file = std::make_shared<zok::HaverstrandParameterDefinitionFile>();
    file->read(definitionText());
    zok::ZokDefinitionFile product;
    product.ident = QStringLiteral("KVQ7113");
    product.networkData = std::make_unique<zok::NetworkData>();
    product.networkData->setDeviceType(zok::NetworkDeviceType::Haverstrand);
    product.networkData->haverstrandParameters = file;
    zok::DefinitionLibrary::instance()->addDefinition(product);
}

struct Titles
{
    Titles()
    {
        addProduct();
        amplifier = std::make_unique<zok::AmplifierKVQ7113>(nullptr);
        zok::HaverstrandDataMap* map = amplifier->dataMap();
        for (int i = 0; i < channelsOfEachKind; ++i) {
            titles.push_back(std::make_unique<zok::processor_ui::HvTitleWidget>(
                amplifier.get(), zok::HvChannelInfo::zone(i), zok::processor_ui::HvTitleWidget::zoneParts));
            titles.push_back(std::make_unique<zok::processor_ui::HvTitleWidget>(
                amplifier.get(), zok::HvChannelInfo(zok::HvChannelInfo::Analog, i),
                zok::processor_ui::HvTitleWidget::inputParts));
        }
        frame.setDefinitions(QVector<zok::HvMeterRange>(map->meterTable().begin(), map->meterTable().end()));
        for (const auto& record : frame.records())
            frame.setLevel(record.name, -20.0f - float(record.index));
        for (const auto& title : titles) {
            title->metersUpdated(frame);
            indexes.push_back(title->meterIndex());
        }
    }

    WidgetApplication application;
    std::unique_ptr<zok::AmplifierKVQ7113> amplifier;
    std::vector<std::unique_ptr<zok::processor_ui::HvTitleWidget>> titles;
    std::vector<int> indexes;
    zok::HaverstrandMeterFrame frame;
};

Titles& TheTitles()
{
    static Titles titles;
    return titles;
}

void BM_HvTitleMeters(benchmark::State& state)
{
    Titles& t = TheTitles();
    std::array<float, strips> levels{};
    const ReferenceRunTotals totals = RunBesideReference(
        state,
        [&](int) {
            for (int table = 0; table < tablesPerRound; ++table) {
                for (const auto& title : t.titles)
                    title->metersUpdated(t.frame);
                benchmark::ClobberMemory();
            }
            return t.titles.front()->meter()->level();
        },
        [&](int) {
            for (int table = 0; table < tablesPerRound; ++table) {
                for (int i = 0; i < strips; ++i)
                    levels[i] = t.frame.level(t.indexes[i]);
                benchmark::DoNotOptimize(levels);
                benchmark::ClobberMemory();
            }
            return double(levels[strips - 1]);
        });
    state.counters["strips"] = double(t.titles.size());
    state.counters["tables"] = double(tablesPerRound);
    state.counters["x_reference"] = totals.ratio();
}
BENCHMARK(BM_HvTitleMeters)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace hv_title_meters_bench
