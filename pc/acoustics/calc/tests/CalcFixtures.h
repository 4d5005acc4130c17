#pragma once

#include "acoustics/calc/SplCalcItem.h"
#include "acoustics/calc/SplCalcItemData.h"
#include "acoustics/calc/SplCalcThread.h"
#include "core/WorkspaceSettings.h"
#include "model/LineArray.h"
#include "model/Model.h"
#include "model/tests/CoverageProducts.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/OperatingMode.h"
#include "definitions/tests/PackageFixture.h"
#include "engine/AcouSource.h"
#include "engine/GLObject.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "testing/Gate.h"

#include <QFile>
#include <memory>

#include <QSettings>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace zok::testing {

// Everything a thread tells its listeners, in order, with a way to wait for a line
// and to hold the worker inside a report.
class RecordingListener : public SplCalcThread::ProgressListener
{
public:
    void progress(float fraction, const std::string& text) override
    {
        add("progress " + std::to_string(fraction).substr(0, 3) + " " + text);
        if (holdAt && holdAt(text)) {
            holdAt = nullptr;
            held.open();
            release.waitOpen();
        }
    }
    void calculationStarted() override { add("started"); }
    void calculationFinished(bool ok) override { add(ok ? "finished ok" : "finished failed"); }
    void calculationError(const QString& text) override { add("error " + text.toStdString()); }

    void add(const std::string& line)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
        changed.notify_all();
    }
    // Waits until some line satisfies the predicate, counting from the given line.
    void waitFor(const std::function<bool(const std::vector<std::string>&)>& predicate)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return predicate(lines); });
    }
    void waitForCount(const std::string& line, int count)
    {
        waitFor([&](const std::vector<std::string>& all) { return int(std::count(all.begin(), all.end(), line)) >= count; });
    }
    std::vector<std::string> snapshot()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    int count(const std::string& line)
    {
        const std::vector<std::string> all = snapshot();
        return int(std::count(all.begin(), all.end(), line));
    }

    // Set before the worker reports: the first progress text it accepts holds the
    // worker until release opens.
    std::function<bool(const std::string&)> holdAt;
    Gate held;
    Gate release;

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lines;
};

// An item over the real base that writes what the thread does with it into a
// journal (a recording listener, so that the test can wait on it).
class JournalItem : public SplCalcItem
{
public:
    JournalItem(int key, std::string label, RecordingListener& journal)
        : SplCalcItem(key)
        , label(std::move(label))
        , journal(journal)
    {
    }
    ~JournalItem() override { unregister(); }

    void invalidate() override { ++invalidations; }
    bool calculate() override
    {
        journal.add("calculate " + label);
        if (duringCalculate)
            duringCalculate(*this);
        return true;
    }
    void publishResults() override { journal.add("publish " + label); }
    bool getSplRange(float&, float&) override { return false; }
    void applyResults() override { ++applications; }
    bool isEnabled() override { return enabled; }

    std::string label;
    std::atomic<bool> enabled{true};
    std::atomic<int> invalidations{0};
    int applications = 0;
    std::function<void(JournalItem&)> duringCalculate;

private:
    RecordingListener& journal;
};

class CountingRecord : public SplCalcItemData
{
public:
    void reset() override { ++resets; }
    void invalidate(int flags) override { invalidations.push_back(flags); }

    int resets = 0;
    std::vector<int> invalidations;
};

// The synthetic products of the preparation tests, each a real ".zokdf" package
// holding "definition.xml" and a tiny engine model written by the engine's own
// portable writer: one point source and an "EditMe" processing curve.
// - "SYNTH": a conventional box, operating mode "Main" whose switch option "Flat"
//   is 0 dB from 20 Hz to 20 kHz, model entry named by the mode;
// - "SYNTHV": the same box marked steerable;
// - "SYNTHP": a conventional box whose mode names no model file: its package's
//   ".pglo" entry is found by its suffix;
// - "SYNTHX": a conventional box whose mode names an entry the package lacks;
// - "SYNTHG": a conventional box whose mode names the entry as an engine model file
//   (which the portable bytes are not).
// Each lists every one of them below itself.
class SyntheticProducts
{
public:
    static SyntheticProducts& instance()
    {
        static SyntheticProducts products;
        return products;
    }

    const QString& modelEntry() const { return entry; }

private:
    SyntheticProducts()
    {
        CoverageProducts::addAll();
        const std::string modelPath = folder.path(QStringLiteral("synthetic.pglo")).toStdString();
        CGLObject writer;
        writer.m_pRoot = std::make_unique<XF_Group>();
        writer.m_pRoot->description = "Synthetic cabinet";
        writer.m_pRoot->m_pThisModel->AddCurve(new XF_AcouSource);
        XferFxn flat(SweepDef(10.0, 23713.7, 48.0, SweepDef::Logarithmic, 10.0));
        for (ecomplex& value : flat.m_xValue)
            value = ecomplex(1.0, 0.0);
        auto* processing = new XferFxnDisplay(flat);
        processing->description = CGLObject::ProcessingCurveText;
        writer.m_pRoot->m_pThisModel->AddCurve(processing);
        writer.Save(modelPath);
        QFile file(QString::fromStdString(modelPath));
        file.open(QIODevice::ReadOnly);
        const std::string bytes = file.readAll().toStdString();

        add("SYNTH", false, entry, bytes);
        add("SYNTHV", true, entry, bytes);
        add("SYNTHP", false, QString(), bytes);
        add("SYNTHX", false, QStringLiteral("missing.pglo"), bytes);
        add("SYNTHG", false, QString(), bytes, entry);
    }

    void add(const char* ident, bool steerable, const QString& named, const std::string& bytes,
             const QString& engineNamed = QString())
    {
        const QString name = QLatin1String(ident);
        ZokDefinitionFile product = CoverageProducts::box(name, {"SYNTH", "SYNTHV", "SYNTHP", "SYNTHX", "SYNTHG"},
                                                          false, 0.8,
                                                          {CoverageProducts::hangMode("hang"),
                                                           CoverageProducts::hangMode("stack", true)});
        product.description = name + QStringLiteral(" synthetic");
        product.acousticData->steerable = steerable;
        Modifier flat;
        flat.name = QStringLiteral("Flat");
        flat.isDefault = true;
        flat.points = {{20.0, 0.0, 0.0}, {20000.0, 0.0, 0.0}};
        OperatingMode mode;
        mode.name = QStringLiteral("Main");
        mode.pglo_file = named;
        mode.glo_file = engineNamed;
        mode.addOption(QStringLiteral("switch"), flat);
        mode.finalize();
        product.acousticData->operatingModes = {mode};
        product.package = folder.write(name + QStringLiteral(".zokdf"),
                                       {{"definition.xml", definitionXml(QString()).toStdString()},
                                        {entry.toStdString(), bytes}});
        DefinitionLibrary::instance()->addDefinition(product);
    }

    PackageFolder folder;
    QString entry = QStringLiteral("cabinet.pglo");
};

inline void setSetting(const char* key, const QVariant& value)
{
    WorkspaceSettings::instance()->settings->setValue(QLatin1String(key), value);
}

// A line array of one loudspeaker item of the product.
inline LineArray* addArrayOf(Model& model, const char* name, const char* product)
{
    SyntheticProducts::instance();
    auto* array = new LineArray();
    array->setName(name);
    model.addArray(array);
    array->addItemForProduct(QLatin1String(product), 0, false, false);
    return array;
}

} // namespace zok::testing
