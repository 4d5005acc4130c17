#pragma once

#include "sim/dante/SimDanteController.h"

#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zok::testing {

// The hub's line of a device's receive channel, without its leading numbers:
// "<tx>@<device> <status>"; empty when the hub lists no such channel.
inline QString hvHubSubscription(sim::SimDanteController& peer, const std::string& device, int channel)
{
    const QString prefix = QStringLiteral("%1 0%1 ").arg(channel);
    const QStringList lines = QString::fromStdString(peer.command("routing " + device + " subscriptions")).split('\n');
    for (const QString& line : lines)
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return QString();
}

// How often the hub's routing log holds the entry ("subscribe DEVICE RX TX@SOURCE").
inline int hvHubRoutingRequests(sim::SimDanteController& peer, const QString& entry)
{
    const QStringList lines = QString::fromStdString(peer.command("routing-log")).split('\n');
    return int(std::count(lines.begin(), lines.end(), entry));
}

// A click on the one row of a picker's list with that text.
inline void hvClickListRow(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
}

} // namespace zok::testing
