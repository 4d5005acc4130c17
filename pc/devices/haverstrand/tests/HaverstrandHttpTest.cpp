/*
 * Runs the connection's HTTP calls against a simulated amplifier process. The fixture starts the
 * simulator and hands its HTTP port to the connection before a test body runs. Fetched files come
 * back through a signal, so the event loop must run before they can be checked, while sent
 * requests are checked from the lines the simulator logs. Those log searches return a line index,
 * and passing one index on as the start of the next search keeps the checks within a single
 * request.
 */
#include "SimAmplifierProcess.h"

#include "devices/haverstrand/HaverstrandDeviceConnection.h"
#include "devices/haverstrand/services/HaverstrandPresetLibrary.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace zok {
namespace {

using testing::SimAmplifierProcess;

struct File
{
    int id;
    bool success;
    QByteArray data;
};

// The web server is reached without the line protocol's socket.
class HaverstrandHttp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.started());
        connection.setHttpPort(sim.httpPort());
    }

    SimAmplifierProcess sim;
    QObject device;
    // Must stay declared after sim and device: members are initialised in declaration order, and
    // this one takes the simulator's line port and the device's address.
    HaverstrandDeviceConnection connection{&device, QHostAddress(QHostAddress::LocalHost), sim.linePort()};
};

TEST_F(HaverstrandHttp, FilesAreFetchedByIdAndAFailureComesBackEmpty)
{
    std::vector<File> files;
    QObject::connect(&connection, &HaverstrandDeviceConnection::rxFile,
                     [&](int id, bool success, const QByteArray& data) { files.push_back({id, success, data}); });

    EXPECT_EQ(connection.getFile(QStringLiteral("api/library")), 1);
    EXPECT_EQ(connection.getFile(QStringLiteral("api/missing")), 2);
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return files.size() == 2; }, 5000)) << sim.printed();
    // The two replies may arrive in either order. Sorting by id puts the library, id 1, at index 0
    // and the missing file, id 2, at index 1.
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.id < b.id; });
    EXPECT_TRUE(files[0].success);
    HaverstrandPresetLibrary library;
    library.load(files[0].data, HvPreset::fromDevice);
    EXPECT_EQ(library.name(), QStringLiteral("Amplifier library"));
    ASSERT_EQ(library.categories().size(), 2u);
    EXPECT_EQ(library.categories()[0].presets.size(), 2u);
    EXPECT_EQ(library.presetMessage(QStringLiteral("sub-10"), 3),
              QByteArray(R"({"jsonrpc":"2.0","id":1,"method":"apply_preset","params":{"channel":3,"preset":"Q0ND"}})"));
    EXPECT_FALSE(files[1].success);
    EXPECT_TRUE(files[1].data.isEmpty());

    const int get = sim.waitFor(QStringLiteral("http"), QStringLiteral("GET /api/library"));
    ASSERT_GE(get, 0) << sim.printed();
    // Starting at get makes this the header of the library request and not one logged earlier.
    const int type = sim.waitFor(QStringLiteral("http-header"), QStringLiteral("Content-Type: application/gzip"), 0, get);
    EXPECT_GT(type, get) << sim.printed();
}

TEST_F(HaverstrandHttp, JsonIsPostedWithTheFixedHeaders)
{
    const QByteArray body(R"({"jsonrpc":"2.0","method":"preset.list","id":1})");
    connection.postJson(body, QStringLiteral("jrpc"));

    const int post = sim.waitFor(QStringLiteral("http"), QStringLiteral("POST /jrpc"));
    ASSERT_GE(post, 0) << sim.printed();
    const int size = sim.waitFor(QStringLiteral("http-body"), QString(), 5000, post);
    ASSERT_GE(size, 0);
    // The http-body line holds the body's length in decimal, not the body itself.
    EXPECT_EQ(sim.allLines().at(size).text, QString::number(body.size()));
    QStringList headers;
    // The headers are the lines strictly between the request line and the body line, so their
    // order does not matter to the checks below.
    for (int i = post + 1; i < size; ++i)
        headers << sim.allLines().at(i).text;
    for (const QString& header : {QStringLiteral("Content-Type: application/octet-stream"),
                                  QStringLiteral("Content-Length: %1").arg(body.size()),
                                  QStringLiteral("Accept: application/json, text/plain, */*"),
                                  QStringLiteral("Connection: keep-alive"), QStringLiteral("User-Agent: Zok Sonoplexis"),
                                  QStringLiteral("Origin: http://127.0.0.1"), QStringLiteral("Referer: http://127.0.0.1")})
        EXPECT_TRUE(headers.contains(header)) << header.toStdString() << "\n" << headers.join('\n').toStdString();
}

} // namespace
} // namespace zok
