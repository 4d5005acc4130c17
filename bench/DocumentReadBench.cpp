// Reading, writing and tearing down documents of many items, as opening, saving and
// closing a project does. The reference is parsing the same file text, which is
// linear in its length: a read that stays linear keeps the ratio of the two flat
// as the document grows.

#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/undo/UndoRedoManager.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/tests/GroupProducts.h"

#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

// Named, so that its helpers keep apart from the other benchmarks of the unity build.
namespace document_read_bench {

// The settings and the catalogue of the test products, for the life of the program.
class Catalogue
{
public:
    Catalogue()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.filePath("user"));
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, folder_.filePath("system"));
        zok::testing::GroupProducts::addAll();
    }

private:
    QTemporaryDir folder_;
};

void installCatalogue()
{
    static const Catalogue catalogue;
}

// Runs the step once and gives the processor time this thread spent on it, in
// seconds: on a busy machine that moves far less than the time on the clock.
template <class Step>
double cpuSeconds(Step&& step)
{
    timespec start{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    benchmark::DoNotOptimize(step());
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9;
}

// One networked column box with its hang style and binding, as the program writes
// it; "@" stands where each copy's device id goes.
std::string boxText()
{
    zok::Model model;
    auto* array = new zok::LineArray();
    model.addArray(array);
    array->addItemForProduct("NETCOL", -1, false, false);
    array->firstItem()->networkDevice()->setDevice("@", "@");
    return array->firstItem()->toXml()->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())
        .toStdString();
}

std::string box(int number)
{
    static const std::string text = boxText();
    std::string copy = text;
    const std::string id = "dev-" + std::to_string(number);
    for (size_t at = copy.find('@'); at != std::string::npos; at = copy.find('@', at + id.size()))
        copy.replace(at, 1, id);
    return copy;
}

std::string document(const std::string& model)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><document docversion="2" appversion="0.1.0.0"><model>)" + model
           + "</model></document>";
}

std::string boxesInOneArray(int boxes)
{
    std::string text = R"(<linearray name="Main">)";
    for (int i = 0; i < boxes; ++i)
        text += box(i);
    return document(text + "</linearray>");
}

// Boxes that name their product and their device and leave the rest to the reader,
// some sixty bytes each.
std::string bareBoxesInOneArray(int boxes)
{
    std::string text = R"(<linearray name="Main">)";
    for (int i = 0; i < boxes; ++i) {
        const std::string id = "dev-" + std::to_string(i);
        text += R"(<linearrayitem productid="NETCOL"><network_device id=")" + id + R"("/></linearrayitem>)";
    }
    return document(text + "</linearray>");
}

std::string arraysOfOneBox(int arrays)
{
    std::string text;
    for (int i = 0; i < arrays; ++i)
        text += R"(<linearray name="Array">)" + box(i) + "</linearray>";
    return document(text);
}

std::string groupColumns(int columns)
{
    std::string text = R"(<linearraygroup name="Group">)";
    for (int i = 0; i < columns; ++i)
        text += R"(<linearray name="Column">)" + box(i) + "</linearray>";
    return document(text + "</linearraygroup>");
}

std::string legacyChain(int segments)
{
    std::string text = "<venue>";
    for (int i = 0; i < segments; ++i)
        text += R"(<surface angle="0.01" length="300">)";
    for (int i = 0; i < segments; ++i)
        text += "</surface>";
    return document(text + "</venue>");
}

// Whether the document is read while the undo manager hears it, as the live document
// is whenever it changes.
enum class Heard
{
    ByNoOne,
    ByUndo
};

// Parses the text, reads it into a document, copies the document as an undo snapshot
// does, writes the document and destroys it, each timed apart; the counters give the
// processor seconds of each step and its ratio to parsing.
template <class Make>
void readWriteTearDown(benchmark::State& state, Make make, Heard heard = Heard::ByNoOne)
{
    installCatalogue();
    const int count = int(state.range(0));
    const QByteArray text = QByteArray::fromStdString(make(count));
    double parse = 0.0, read = 0.0, copy = 0.0, write = 0.0, tearDown = 0.0;
    for (auto _ : state) {
        std::unique_ptr<juce::XmlElement> root;
        parse += cpuSeconds([&] { root = zok::parseDocumentText(text); return root ? 1.0 : 0.0; });
        auto model = std::make_unique<zok::Model>();
        zok::SplCalcThreadManager spl;
        zok::UndoRedoManager undo;
        if (heard == Heard::ByUndo) {
            spl.setModel(model.get());
            undo.setDocument(model.get(), &spl);
        }
        read += cpuSeconds([&] {
            zok::LoadErrors errors;
            return zok::DocumentReader(model.get()).readDocument(*root, errors) ? 1.0 : 0.0;
        });
        copy += cpuSeconds([&] {
            const zok::Model snapshot(*model);
            return double(snapshot.arrays().size());
        });
        write += cpuSeconds([&] {
            auto saved = zok::createDocumentElement();
            saved->addChildElement(model->toXml().release());
            return double(zok::documentText(*saved).size());
        });
        undo.setDocument(nullptr, nullptr);
        spl.setModel(nullptr);
        tearDown += cpuSeconds([&] { model.reset(); return 1.0; });
    }
    const double runs = double(state.iterations());
    state.counters["parse s"] = parse / runs;
    state.counters["read s"] = read / runs;
    state.counters["copy s"] = copy / runs;
    state.counters["write s"] = write / runs;
    state.counters["tear down s"] = tearDown / runs;
    state.counters["read/parse"] = read / parse;
    state.counters["copy/parse"] = copy / parse;
    state.counters["write/parse"] = write / parse;
    state.counters["tear down/parse"] = tearDown / parse;
}

void BM_BoxesInOneArray(benchmark::State& state)
{
    readWriteTearDown(state, boxesInOneArray);
}

void BM_BareBoxesInOneArray(benchmark::State& state)
{
    readWriteTearDown(state, bareBoxesInOneArray);
}

void BM_ArraysOfOneBox(benchmark::State& state)
{
    readWriteTearDown(state, arraysOfOneBox);
}

void BM_GroupColumns(benchmark::State& state)
{
    readWriteTearDown(state, groupColumns);
}

void BM_LegacySurfaceChain(benchmark::State& state)
{
    readWriteTearDown(state, legacyChain);
}

void BM_HeardLegacySurfaceChain(benchmark::State& state)
{
    readWriteTearDown(state, legacyChain, Heard::ByUndo);
}

BENCHMARK(BM_BoxesInOneArray)->Arg(1600)->Arg(3200)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareBoxesInOneArray)->Arg(1600)->Arg(3200)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ArraysOfOneBox)->Arg(500)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GroupColumns)->Arg(250)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LegacySurfaceChain)->Arg(500)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HeardLegacySurfaceChain)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace document_read_bench
