#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/HvParameter.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/processor/TovraModels.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/tests/EveryFamilyFixture.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/AbstractNetworkDevice.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LoadErrors.h"
#include "model/Model.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <typeinfo>

namespace zok::testing {
namespace {

namespace amp = tovraAmp;

const QString trimPath = QStringLiteral("ampli/dir_mode/trim");
const QString haverstrandGainPath = QStringLiteral("OUT-1.GAIN");

// One processor of each family, bound and with a changed parameter, in a project
// file saved and read again.
class EveryFamilyProject : public EveryFamily
{
protected:
    void SetUp() override
    {
        EveryFamily::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    void TearDown() override
    {
        for (Model* model : {&first, &second})
            model->processors().clear();
        EveryFamily::TearDown();
    }

    Processor* add(const char* product, const QString& key, const QString& name)
    {
        Processor* processor = createProcessor(QLatin1String(product), &first);
        if (!processor || !processor->networkDevice() || !processor->networkDevice()->setDeviceFromTexts(key, name))
            return nullptr;
        first.addProcessor(processor);
        return processor;
    }

    QString path(const char* fileName) const { return folder.filePath(QLatin1String(fileName)); }

    bool save(const Model& model, const char* fileName)
    {
        std::unique_ptr<juce::XmlElement> root = createDocumentElement();
        root->addChildElement(model.toXml().release());
        return writeDocumentFile(*root, juce::File(path(fileName).toStdString()));
    }

    // Opened and saved again by the program's reader and writer in a process of its own.
    int resave(const char* from, const char* to) const
    {
        QProcess process;
        process.start(QStringLiteral(RESAVE_TOOL), {path(from), path(to)});
        if (!process.waitForFinished(30000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QByteArray bytes(const char* fileName) const
    {
        QFile file(path(fileName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    bool reopen(const char* fileName)
    {
        std::unique_ptr<juce::XmlElement> root = parseDocumentFile(juce::File(path(fileName).toStdString()), errors);
        return root && DocumentReader(&second).readDocument(*root, errors);
    }

    // The first line in which the two texts differ, with its number; empty when they
    // are the same.
    static QString firstDifference(const QByteArray& one, const QByteArray& other)
    {
        const QList<QByteArray> ones = one.split('\n');
        const QList<QByteArray> others = other.split('\n');
        for (int line = 0; line < std::max(ones.size(), others.size()); ++line) {
            const QByteArray left = ones.value(line);
            const QByteArray right = others.value(line);
            if (left != right)
                return QStringLiteral("%1: %2 | %3").arg(line + 1).arg(QString::fromUtf8(left), QString::fromUtf8(right));
        }
        return QString();
    }

    static float tovraInputGain(const Processor* processor)
    {
        QVariant value;
        const auto* tovra = dynamic_cast<const TovraProcessor*>(processor);
        if (!tovra || !tovra->paramMap()->input(0)->getParam(amp::input(0).gain(), &value, ParamManagerI::FromProgram))
            return 1000.0f;
        return value.toFloat();
    }

    static int quembraTrim(const Processor* processor)
    {
        const auto* quembra = dynamic_cast<const QuembraProcessor*>(processor);
        const QuembraParameter* trim = quembra ? quembra->getParameter(trimPath) : nullptr;
        return trim ? trim->value().toInt() : 1000;
    }

    QTemporaryDir folder;
    Model first;
    Model second;
    LoadErrors errors;
};

TEST_F(EveryFamilyProject, SavedReopenedAndSavedAgainItIsTheSameProject)
{
    Processor* kv72 = add("KV72", "00:1D:C1:0A:0B:02", "Rack");
    Processor* kvq7116 = add("KVQ7116", "00:1D:C1:0A:0B:03", "Stage");
    Processor* kvq7126 = add("KVQ7126", "0a:0b:0c:0d:0e:0f:10:11:12:13:14:15", "Delay");
    Processor* kvq7111d = add("KVQ7111D", "2226000001", "Stage left");
    ASSERT_TRUE(kv72 && kvq7116 && kvq7126 && kvq7111d);
    for (const auto& [processor, gain] : {std::pair{kv72, -4.5f}, std::pair{kvq7116, 3.25f}})
        ASSERT_TRUE(static_cast<TovraProcessor*>(processor)->paramMap()->input(0)->setParam(
            amp::input(0).gain(), gain, ParamManagerI::FromProgram, false));
    static_cast<QuembraProcessor*>(kvq7126)->getParameter(trimPath)->setValue(-7);
    static_cast<HaverstrandProcessor*>(kvq7111d)->dataMap()->getParameter(haverstrandGainPath)->setFloat(-5.5f);

    ASSERT_TRUE(save(first, "made.zoksonoplexis"));
    ASSERT_EQ(resave("made.zoksonoplexis", "once.zoksonoplexis"), 0);
    ASSERT_EQ(resave("once.zoksonoplexis", "twice.zoksonoplexis"), 0);
    const QByteArray once = bytes("once.zoksonoplexis");
    ASSERT_FALSE(once.isEmpty());
    EXPECT_EQ(firstDifference(once, bytes("twice.zoksonoplexis")).toStdString(), "");
    ASSERT_TRUE(reopen("twice.zoksonoplexis"));

    const std::vector<ProcessorNode*>& read = second.processors().processors();
    ASSERT_EQ(read.size(), 4u);
    const std::vector<ProcessorNode*>& made = first.processors().processors();
    for (size_t i = 0; i < read.size(); ++i) {
        const auto* original = static_cast<const Processor*>(made[i]);
        const auto* reread = dynamic_cast<const Processor*>(read[i]);
        ASSERT_NE(reread, nullptr);
        EXPECT_EQ(typeid(*reread), typeid(*original)) << i;
        EXPECT_EQ(reread->productName(), original->productName());
        ASSERT_NE(reread->networkDevice(), nullptr);
        EXPECT_EQ(reread->networkDevice()->id(), original->networkDevice()->id());
    }
    EXPECT_FLOAT_EQ(tovraInputGain(static_cast<Processor*>(read[0])), -4.5f);
    EXPECT_FLOAT_EQ(tovraInputGain(static_cast<Processor*>(read[1])), 3.25f);
    EXPECT_EQ(quembraTrim(static_cast<Processor*>(read[2])), -7);
    const auto* haverstrand = dynamic_cast<const HaverstrandProcessor*>(read[3]);
    ASSERT_TRUE(haverstrand && haverstrand->dataMap());
    EXPECT_FLOAT_EQ(haverstrand->dataMap()->getParameter(haverstrandGainPath)->value().toFloat(), -5.5f);
}

} // namespace
} // namespace zok::testing
