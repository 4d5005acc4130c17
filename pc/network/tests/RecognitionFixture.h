#pragma once

#include "conmon/ConMonClientInternal.h"
#include "core/WorkspaceSettings.h"
#include "core/tests/SettingsFixture.h"
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "devices/dante/DeviceSpecificsCreator.h"
#include "devices/dante/SimulatedDeviceFamily.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "network/SelfRecognizedArray.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace zok::recognitiontest {

// Governor loudspeakers of one demo product, picked by the debug device list for
// cells whose names begin with the product's name.
template <const char* ProductName, const char* Model>
class DemoSpecifics : public YubProductClass<DemoSpecifics<ProductName, Model>, DanteDeviceSpecificsLosk>,
                      public SimulatedDeviceFamily
{
public:
    static constexpr const char* ModelText = Model;
    static constexpr const char* Name = ProductName;

    DanteDeviceSpecifics* createSimulated(const QString& deviceName) override
    {
        return deviceName.startsWith(QLatin1String(Name)) ? new DemoSpecifics : nullptr;
    }
    void markAmplifierFaults(DanteDeviceSpecifics&, const QList<int>&, const QList<int>&) override {}
};

inline constexpr char lineArrayName[] = "DEMO-LA12";
inline constexpr char lineArrayModel[] = "DEMOLA";
inline constexpr char subwooferName[] = "DEMO-SUB18";
inline constexpr char subwooferModel[] = "DEMOSUB";
using LineArraySpecifics = DemoSpecifics<lineArrayName, lineArrayModel>;
using SubwooferSpecifics = DemoSpecifics<subwooferName, subwooferModel>;

// The simulated Dante network of the debug device list over the demo products: the
// manager's simulated table, built from a list the test writes, with specifics for
// the demo cabinets and the Kestor line registered. The demo packages are written by
// the demo script and loaded once; the cabinets then get a network binding, and the
// Kestor model "ORVO8" is added as a copy of the demo subwoofer.
class RecognitionFixture : public SettingsFixture
{
protected:
    static void SetUpTestSuite()
    {
        static const bool registered = registerCreator(new LineArraySpecifics)
                                       && registerCreator(new SubwooferSpecifics)
                                       && registerCreator(new DanteDeviceSpecificsKestor(0, 0, 0));
        (void)registered;
    }

    static void TearDownTestSuite()
    {
        DefinitionLibrary::deleteInstance();
        products().clear();
    }

    void SetUp() override
    {
        SettingsFixture::SetUp();
        settings->setValue("internal", true);
        settings->setValue("debugDeviceList", true);
        ASSERT_NO_FATAL_FAILURE(loadDemoProducts());
        manager = DanteManager::instance();
    }

    void TearDown() override
    {
        cmc_free_queues(&manager->worker()->context);
        delete manager;
        SettingsFixture::TearDown();
    }

    // The products every test starts from, written by the demo script once.
    static std::vector<ZokDefinitionFile>& products()
    {
        static std::vector<ZokDefinitionFile> loaded;
        return loaded;
    }

    // A library of the demo products alone, whatever the test before added.
    static void loadDemoProducts()
    {
        DefinitionLibrary::deleteInstance();
        if (products().empty()) {
            const QString folder = QString::fromStdString(settingsDirectory().getFullPathName().toStdString());
            QProcess script;
            script.start(QStringLiteral("python3"), {QStringLiteral(DEMO_DEFINITIONS_SCRIPT), folder});
            ASSERT_TRUE(script.waitForFinished(60000));
            ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
            DefinitionLibrary* library = DefinitionLibrary::instance();
            for (const char* cabinet : {lineArrayName, subwooferName}) {
                ZokDefinitionFile networked = *library->findByIdent(cabinet);
                networked.networkData = std::make_unique<NetworkData>();
                library->addDefinition(networked);
            }
            library->addDefinition(renamedSubwoofer(QStringLiteral("ORVO8")));
            for (const auto& entry : library->definitions())
                products().push_back(*entry.second);
            DefinitionLibrary::deleteInstance();
            QDir data(folder);
            for (const QString& file : data.entryList({QStringLiteral("*.zokdf")}, QDir::Files))
                data.remove(file);
        }
        DefinitionLibrary* library = DefinitionLibrary::instance();
        for (const ZokDefinitionFile& product : products())
            library->addDefinition(product);
    }

    // The demo subwoofer under another ident, stacking on itself as the demo one does,
    // and upside down as well.
    static ZokDefinitionFile renamedSubwoofer(const QString& ident)
    {
        ZokDefinitionFile copy = *DefinitionLibrary::instance()->findByIdent(subwooferName);
        copy.ident = ident;
        HangMode inverted = copy.hangModes.front();
        inverted.name = QStringLiteral("Ground stack inverted");
        inverted.buildup = true;
        inverted.invert_speakers = true;
        copy.hangModes.append(inverted);
        ConnectionItemMap splays;
        for (ConnectionItem entry : copy.connectionData->splays[subwooferName]) {
            entry.item = ident;
            splays[ident].push_back(entry);
        }
        copy.connectionData->splays = splays;
        return copy;
    }

    // Column records joining the demo subwoofers side by side and front to back.
    static void joinSubwooferColumns()
    {
        ZokDefinitionFile joined = *DefinitionLibrary::instance()->findByIdent(subwooferName);
        std::vector<ColumnConnection>& records = joined.connectionData->columns[subwooferName];
        records.clear();
        for (int quarter = 0; quarter < 4; ++quarter) {
            ColumnConnection record;
            record.item = subwooferName;
            record.theta = quarter * M_PI / 2;
            record.rho = quarter % 2 == 0 ? 700.0 : 1100.0;
            records.push_back(record);
        }
        DefinitionLibrary::instance()->addDefinition(joined);
    }

    // The list's devices in the manager's simulated table.
    void buildList(const QByteArray& ini)
    {
        const QString folder = testing::settingsFolder() + QStringLiteral("/user/ZOK Sonoplexis");
        QDir().mkpath(folder);
        QFile list(folder + QStringLiteral("/DebugDeviceList.ini"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(ini);
        list.close();
        manager->worker()->buildSimulatedDevices();
    }

    // One array "Main" of one slice; each column's cells top first.
    void buildColumns(const QList<QByteArray>& columns)
    {
        QByteArray ini = "[General]\nArrays=Main\n[Main]\nSizeX=1\nSizeY=" + QByteArray::number(columns.size()) + "\n";
        for (int i = 0; i < columns.size(); ++i)
            ini += "Column" + QByteArray::number(i + 1) + "=" + columns[i] + "\n";
        buildList(ini);
    }

    DanteDevice* device(const char* name) const { return manager->findDeviceById(QLatin1String(name)); }

    SelfRecognizedArray recognised(const char* start) const
    {
        SelfRecognizedArray array;
        EXPECT_TRUE(array.recognize(device(start))) << start;
        return array;
    }

    // The device's report of a neighbour at the position, added to what it reports.
    void report(const char* name, int position, const char* neighbour)
    {
        device(name)->mergeNeighbors({{position, DanteNeighbor{QLatin1String(neighbour), 0, 0, 0}}});
    }

    static QString nameAt(const SelfRecognizedArray& array, int x, int y, int z, int* angle = nullptr)
    {
        int found = 0;
        const DanteDevice* module = array.moduleAt(x, y, z, found);
        if (angle)
            *angle = found;
        return module ? module->name() : QString();
    }

    DanteManager* manager = nullptr;
};

} // namespace zok::recognitiontest
