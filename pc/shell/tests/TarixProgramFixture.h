#pragma once

// What the tests of the running program against a simulated Tarix amplifier share:
// the demo products, the amplifier on 127.0.0.2 that the Wexa discovery finds on
// loopback, the main window, and a closer of the dialogs the program opens.
#include "core/VersionString.h"
#include "core/WorkspaceSettings.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "definitions/tests/DemoProducts.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/tarix/services/TarixDataType.h"
#include "devices/tarix/services/TovraParameterXML.h"
#include "devices/tarix/tests/link/SimTarixProcess.h"
#include "resources/Resources.h"
#include "shell/tests/LoopbackFamilies.h"
#include "shell/Sonoplexis.h"
#include "shell/SonoplexisUpdater.h"
#include "testing/TestSupport.h"
#include "win/IpHelper.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zok::testing {

inline const QString tarixProgramMac = QStringLiteral("00:1D:C1:0A:0B:02");
// The method of a level object of the demo amplifier.
constexpr int tarixLevelMethod = 1;

// A level as the simulated amplifier's "set" command takes it.
inline QString tarixLevelHex(double decibels)
{
    const quint32 raw = TovraParameterXML::rawFromVariant(tarix::DataType::dB, decibels);
    return QString::number(raw, 16).rightJustified(4, QLatin1Char('0'));
}

class TarixProgramTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        initSonoplexisResources();
        QCoreApplication::setApplicationVersion(versionString(4));
        writeDemoProducts();
        registerTovraProcessorClasses();
    }
    static void TearDownTestSuite() { removeDemoProducts(); }

    // As after an earlier start: no first-start dialogs.
    static QSettings* clearSettings()
    {
        QSettings* settings = WorkspaceSettings::instance()->settings;
        settings->clear();
        WorkspaceSettings::instance()->keyMapping->clear();
        settings->setValue(QStringLiteral("inventory"), QStringList{demoTovraAmplifier});
        settings->setValue(QStringLiteral("designFactor"), 10);
        keepOtherFamiliesOnLoopback();
        return settings;
    }

    // The demo Tovra amplifier's own parameter file, which the simulated one answers for.
    static QByteArray demoTovraParameters()
    {
        const ZokDefinitionFile* product = DefinitionLibrary::instance()->findByIdent(demoTovraAmplifier);
        if (!product || !product->networkData)
            return QByteArray();
        return product->readPackageEntryString(product->networkData->param_file).toUtf8();
    }

    // The simulated amplifier of that model, answering for the parameters, where the
    // program's discovery looks for it.
    void startTarix(const QString& model, const QByteArray& parameters)
    {
        ASSERT_FALSE(parameters.isEmpty());
        QFile file(folder.filePath(QStringLiteral("parameters.xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(parameters);
        file.close();
        tarix = std::make_unique<SimTarixProcess>(
            QStringList{QStringLiteral("address=127.0.0.2;name=Amp1;modelname=%1;devname=Demo;firmware=1638;params=%2")
                                .arg(model, file.fileName()) +
                            tarixOptions});
        ASSERT_TRUE(tarix->started()) << tarix->printed().join('\n').toStdString();
        QSettings* settings = WorkspaceSettings::instance()->settings;
        settings->setValue(QStringLiteral("wexa/group"), QStringLiteral("127.0.0.2"));
        settings->setValue(QStringLiteral("wexa/port"), tarix->discoveryPort());
        settings->setValue(QStringLiteral("wexa/interfaces"), QStringLiteral("127.0.0.1"));
        win::setNeighbourTable(&neighbours);
    }

    // A modal dialog is closed and its title noted, unless the handler takes it.
    void closeDialogs(std::function<bool(QWidget*)> handler = nullptr)
    {
        QObject::connect(&dialogs, &QTimer::timeout, [this, handler] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || (handler && handler(modal)))
                return;
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (!dialog)
                return;
            // These programs run no Dante hub: the network view says that the Dante
            // layer cannot reach it, which is not what the tests watch for.
            if (dialog->windowTitle() != QLatin1String("Network Error"))
                dialogTitles << dialog->windowTitle();
            dialog->reject();
        });
        dialogs.start(20);
    }

    void openWindow()
    {
        window = std::make_unique<Sonoplexis>(&updater, QStringList());
        window->resize(1280, 800);
        window->show();
        QApplication::processEvents();
    }

    void closeProgram()
    {
        if (window) {
            trigger("actionDisconnect");
            runEventLoopFor(50);
            window.reset();
        }
        win::setNeighbourTable(nullptr);
        tarix.reset();
    }

    void trigger(const char* name, const QVariant& data = QVariant())
    {
        auto* action = window->findChild<QAction*>(QLatin1String(name));
        ASSERT_TRUE(action) << name;
        action->setData(data);
        action->trigger();
        QApplication::processEvents();
    }

    const QHash<win::IPAddr, quint64> neighbours{{0x7F000002, 0x001DC10A0B02ull}};
    QTemporaryDir folder;
    // More of the simulated amplifier's options (";key=value" each).
    QString tarixOptions;
    std::unique_ptr<SimTarixProcess> tarix;
    SonoplexisUpdater updater{zok::productName(), zok::versionString(4)};
    std::unique_ptr<Sonoplexis> window;
    QTimer dialogs;
    QStringList dialogTitles;
};

} // namespace zok::testing
