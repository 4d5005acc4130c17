// The address cell of a Kestor row in the Firmware Manager against simulated
// Kestor loudspeakers, each a process of its own.
#include "service/dialogs/FirmwareUpgradeDialog.h"

#include "devices/kestor/tests/link/KestorLinkFixture.h"
#include "gui/LoadedFormDialog.h"
#include "resources/Resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QNetworkProxyFactory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTreeWidget>

#include <map>

namespace zok::kestortest {
namespace {

// Link-local addresses are not routed to this machine: every TCP connection to
// one is carried by an HTTP tunnel on loopback to the loopback address it stands
// for, so the program meets a loudspeaker at a link-local address while nothing
// leaves the machine.
class LinkLocalTunnel : public QObject, public QNetworkProxyFactory
{
public:
    LinkLocalTunnel()
    {
        QObject::connect(&server, &QTcpServer::newConnection, this, &LinkLocalTunnel::accept);
        // Without a port the system picks a free one, so tests can run side by side. queryProxy()
        // hands out that port, so the server must be listening before the factory is installed.
        server.listen(QHostAddress::LocalHost);
    }

    // The table is read when a tunnel is requested, so an address has to be entered before the
    // program connects to it; an unknown one has its connection aborted.
    void standFor(const QString& linkLocal, const QString& loopback) { routes[linkLocal] = loopback; }

    // Asked by Qt for each connection once the factory is installed. Only TCP to a link-local
    // address goes through the tunnel. The tunnel's own connections go to loopback addresses and
    // are told to use no proxy, so they do not loop back into it.
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        if (query.queryType() == QNetworkProxyQuery::TcpSocket && QHostAddress(query.peerHostName()).isLinkLocal())
            return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.serverPort())};
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    }

private:
    void accept()
    {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* client = server.nextPendingConnection()) {
            // The socket starts as a child of the server; from here on it belongs to the tunnel.
            client->setParent(this);
            QObject::connect(client, &QTcpSocket::readyRead, this, [this, client] { openTunnel(client); });
        }
    }

    // Runs for each arrival of data until the request head is complete, then joins the two sockets
    // and takes no further part.
    void openTunnel(QTcpSocket* client)
    {
        // TCP may deliver the head in pieces, so they are collected per client until the blank
        // line that ends it.
        QByteArray& head = heads[client];
        head += client->readAll();
        const int end = head.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // From here on, data must stay in the client's buffer until the upstream connection
        // stands; this handler would otherwise read it and take it for another head.
        QObject::disconnect(client, &QTcpSocket::readyRead, this, nullptr);
        // "CONNECT host:port HTTP/1.1"
        const QList<QByteArray> target = head.left(head.indexOf("\r\n")).split(' ').value(1).split(':');
        // Copied before the entry is removed, because "head" refers into the map and is invalid
        // afterwards. It holds whatever followed the blank line, at "end" plus its four
        // characters.
        const QByteArray early = head.mid(end + 4);
        heads.remove(client);
        const auto route = routes.find(QString::fromLatin1(target.value(0)));
        if (route == routes.end()) {
            client->abort();
            return;
        }
        auto* upstream = new QTcpSocket(this);
        // The order keeps the byte stream intact: first the reply that opens the tunnel, then the
        // bytes that came with the head, then those that waited in the buffer, and only then the
        // forwarding of new data.
        QObject::connect(upstream, &QTcpSocket::connected, this, [client, upstream, early] {
            client->write("HTTP/1.1 200 Connection established\r\n\r\n");
            upstream->write(early);
            upstream->write(client->readAll());
            QObject::connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] { upstream->write(client->readAll()); });
        });
        QObject::connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
        QObject::connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        // A refused or broken upstream connection cuts the client off at once, so the program sees
        // a failed connection instead of waiting for a reply.
        QObject::connect(upstream, &QTcpSocket::errorOccurred, client, &QTcpSocket::abort);
        QObject::connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
        // Only the host is exchanged; the port stays the one the program asked for.
        upstream->connectToHost(route->second, quint16(target.value(1).toUInt()));
    }

    QTcpServer server;
    std::map<QString, QString> routes;
    QMap<QTcpSocket*, QByteArray> heads;
};

class FirmwareUpgradeKestor : public KestorLinks
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        KestorLinks::SetUp();
        form = loadForm(QStringLiteral(":/sonoplexisUiFiles/dialogs/firmwareUpgradeDialog/firmwareUpgradeForm.ui"),
                        nullptr);
        ASSERT_NE(form, nullptr);
        upgrade = std::make_unique<FirmwareUpgradeDialog>(form, nullptr);
        tree = form->findChild<QTreeWidget*>("treeDevices");
    }

    void TearDown() override
    {
        upgrade.reset();
        delete form;
        KestorLinks::TearDown();
        // Passing null makes Qt delete the installed factory, so the pointer is cleared and not
        // deleted. This comes after the base class's teardown, so the tunnel is still in place
        // while that runs.
        if (tunnel) {
            QNetworkProxyFactory::setApplicationProxyFactory(nullptr);
            tunnel = nullptr;
        }
    }

    // Installs the tunnel for the rest of the test; the proxy machinery owns it.
    LinkLocalTunnel& linkLocalTunnel()
    {
        // Installed once per test: setting another factory would delete the first one together
        // with its routes.
        if (!tunnel) {
            tunnel = new LinkLocalTunnel;
            QNetworkProxyFactory::setApplicationProxyFactory(tunnel);
        }
        return *tunnel;
    }

    // Types the text into the row's address cell; the warning it brings, if any,
    // is closed with its button and its title and text returned.
    QString enter(QTreeWidgetItem* row, const QString& text)
    {
        QString warning;
        QTimer guard;
        guard.setInterval(20);
        // Changing the cell may open a modal box from within setText(), which then does not return
        // until the box is closed. The timer keeps ticking in the box's event loop and presses OK.
        // Without a box, setText() returns directly and the result is empty.
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                warning = box->windowTitle() + ": " + box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        guard.start();
        row->setText(FirmwareUpgradeDialog::AddressColumn, text);
        return warning;
    }

    QWidget* form = nullptr;
    std::unique_ptr<FirmwareUpgradeDialog> upgrade;
    QTreeWidget* tree = nullptr;
    LinkLocalTunnel* tunnel = nullptr;
};

TEST_F(FirmwareUpgradeKestor, OnlyAValidAddressReconnectsTheDevice)
{
    SimKestorProcess& silent = startSim(QStringLiteral("127.0.0.2"));
    SimKestorProcess& other = startSim(QStringLiteral("127.0.0.3"));
    // Must be set before the device is added. The process then receives the query but gives no
    // answer, so the device stays without an address and its cell shows the invitation to assign
    // one.
    ASSERT_TRUE(silent.command(QStringLiteral("answer silent")));
    DanteDevice* device = addDevice(QStringLiteral("ORVO-1"), {silent.address()});
    ASSERT_GE(silent.waitFor(QStringLiteral("query")), 0) << silent.printed();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* row = tree->topLevelItem(0);
    EXPECT_EQ(row->text(FirmwareUpgradeDialog::AddressColumn), "Double-click to assign");
    EXPECT_TRUE(row->flags() & Qt::ItemIsEditable);

    // The form in which enter() returns a box: title, colon, text.
    const QString refused = "Invalid IP Address: The text you entered is not a valid IP Address";
    // Three parts, a part above 255, letters, an overlong number, and a trailing dot that makes an
    // empty fifth part.
    for (const QString& text : {QStringLiteral("10.0.0"), QStringLiteral("1.2.3.256"), QStringLiteral("a.b.c.d"),
                                QString(300, QLatin1Char('9')), QStringLiteral("1.2.3.4.")}) {
        EXPECT_EQ(enter(row, text), refused) << text.toStdString();
        // A refused text does not stay in the cell; the former text comes back.
        EXPECT_EQ(row->text(FirmwareUpgradeDialog::AddressColumn), "Double-click to assign");
    }
    EXPECT_TRUE(links->hostAddress(device, nullptr).isNull());
    EXPECT_TRUE(other.lines(QStringLiteral("connected")).isEmpty());

    // The address of the second process, not the device's own: a connection arriving there can
    // only come from the typed text.
    EXPECT_TRUE(enter(row, QStringLiteral("127.0.0.3")).isEmpty());
    ASSERT_GE(other.waitFor(QStringLiteral("connected")), 0) << other.printed();
    bool manual = false;
    EXPECT_EQ(links->hostAddress(device, &manual), QHostAddress(QStringLiteral("127.0.0.3")));
    // The flag tells an address typed by the user from one the device reported.
    EXPECT_TRUE(manual);
    // The link's notice brings the address into the row, which stays open to a new one.
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] { return row->text(FirmwareUpgradeDialog::AddressColumn) == QStringLiteral("127.0.0.3"); }, 5000));
    EXPECT_TRUE(row->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(silent.lines(QStringLiteral("connected")).isEmpty());
}

// Away from a DHCP server a Kestor device takes an upgrade only in its update
// mode: checked alone, a device at a link-local address that reports any other
// run state brings the warning and nothing starts; in the update mode, or at a
// routed address, the question comes.
TEST_F(FirmwareUpgradeKestor, ALinkLocalDeviceOutsideItsUpdateModeIsNotUpgraded)
{
    struct Case
    {
        // The loopback address the process runs at. linkLocal is the address it reports instead,
        // or empty if it reports none; title is the heading of the one question expected.
        QString address;
        QString linkLocal;
        int runState;
        QString title;
    };
    // The second and third cases each change one condition of the first: the run state, or the
    // address. Either change alone is enough to get the ordinary question instead of the warning.
    const Case cases[] = {
        {QStringLiteral("127.0.0.2"), QStringLiteral("169.254.7.8"), 2, QStringLiteral("Link-Local Upgrade Detected")},
        {QStringLiteral("127.0.0.3"), QStringLiteral("169.254.7.9"), 1, QStringLiteral("Firmware Upgrade")},
        {QStringLiteral("127.0.0.4"), QString(), 2, QStringLiteral("Firmware Upgrade")},
    };
    // Installed before any device is added, since Qt asks for the proxy when a connection is made.
    LinkLocalTunnel& routes = linkLocalTunnel();
    std::vector<DanteDevice*> devices;
    for (const Case& c : cases) {
        SimKestorProcess& sim = startSim(c.address);
        ASSERT_TRUE(sim.command(QStringLiteral("run-state %1").arg(c.runState)));
        if (!c.linkLocal.isEmpty()) {
            // Both the reported address and its route have to be set before the device is added,
            // as the program may connect as soon as it learns the address.
            ASSERT_TRUE(sim.command(QStringLiteral("answer address ") + c.linkLocal));
            routes.standFor(c.linkLocal, c.address);
        }
        DanteDevice* device = addDevice(QStringLiteral("ORVO-%1").arg(devices.size() + 1), {c.address});
        bind(device);
        devices.push_back(device);
    }
    for (size_t i = 0; i < devices.size(); ++i) {
        // The run state arrives over the link, so it is awaited for each device; judged earlier, a
        // device would not yet have the state its case is about.
        ASSERT_TRUE(testing::runEventLoopUntil([&] { return kestorOf(devices[i])->runState() == cases[i].runState; },
                                               10000))
            << sims[i]->printed();
    }
    ASSERT_EQ(tree->topLevelItemCount(), 3);

    QStringList titles;
    // Takes the place of the message boxes, so nothing blocks. It records each title and answers
    // No, which keeps the ordinary question from starting an upgrade.
    upgrade->setQuestionSeam([&](const QString& title, const QString&) {
        titles << title;
        return QMessageBox::No;
    });
    for (size_t i = 0; i < devices.size(); ++i) {
        SCOPED_TRACE(cases[i].address.toStdString());
        const QString shown = cases[i].linkLocal.isEmpty() ? cases[i].address : cases[i].linkLocal;
        EXPECT_EQ(links->hostAddress(devices[i], nullptr), QHostAddress(shown));
        for (int row = 0; row < tree->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = tree->topLevelItem(row);
            // Rows are matched by device, because their order in the tree need not be the order of
            // the cases.
            const bool mine = FirmwareUpgradeDialog::rowDevice(item) == devices[i];
            // Also unchecks the row of the previous case, so that exactly one device is judged
            // each time.
            item->setCheckState(FirmwareUpgradeDialog::NameColumn, mine ? Qt::Checked : Qt::Unchecked);
            if (mine) {
                // The link's notice fills the cell later than the link itself knows the address,
                // hence the wait.
                ASSERT_TRUE(testing::runEventLoopUntil(
                    [&] { return item->text(FirmwareUpgradeDialog::AddressColumn) == shown; }, 5000));
            }
        }
        titles.clear();
        upgrade->handleUpgradeConfirmation();
        // Exactly one title: the link-local warning must not be followed by the ordinary question.
        EXPECT_EQ(titles, QStringList{cases[i].title});
        // No worker runs in any case: the first is stopped by the warning, the other two by the
        // answer No.
        EXPECT_EQ(upgrade->runningWorkers(), 0);
    }
}

} // namespace
} // namespace zok::kestortest
