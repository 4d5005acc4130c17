#pragma once

#include "core/BaseNode.h"

#include <QColor>
#include <QObject>
#include <QStandardItem>

class QPalette;

namespace zok {

class DanteDevice;
class HaverstrandDevice;
class Model;
class OnlineDevice;
class QuembraDevice;

// A row of the online-devices tree, sorted in natural order ignoring case: "Module 9"
// before "Module 10", inner spaces not counting.
class NaturalSortStandardItem : public QStandardItem
{
public:
    using QStandardItem::QStandardItem;
    bool operator<(const QStandardItem& other) const override;
};

// A row that stands for one live device and hears of its life; once the device has
// announced its removal the row holds none and keeps its last look. Never editable.
class NetworkDeviceItem : public QObject, public NaturalSortStandardItem, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    virtual void refresh() {}
    virtual bool hasDevice() const = 0;
    virtual node::BaseNode* deviceNode() const = 0;
    // The document the row's binding colour follows.
    void setDocument(Model* model) { document = model; }

protected:
    NetworkDeviceItem(Model* document, const QString& text);

    Model* document;
};

// The text colours of the Dante rows, by colour theme.
struct DanteRowColours
{
    QColor notBound;
    QColor bound;
    QColor notResponding;

    static DanteRowColours forTheme(bool dark, const QPalette& palette);
};

// The row of a Dante loudspeaker module: dark green while a binding of the document
// holds the device, orange with "Not Responding" once it misses two status polls
// in a row.
class NetworkDanteDeviceItem : public NetworkDeviceItem
{
    Q_OBJECT

public:
    static constexpr int notRespondingPolls = 2;

    NetworkDanteDeviceItem(Model* document, DanteDevice* device, const QString& text);
    ~NetworkDanteDeviceItem() override;

    // Every Dante row takes these at its next refresh; the view sets them with the theme.
    static void setRowColours(const DanteRowColours& colours);
    static const DanteRowColours& rowColours();

    DanteDevice* device() const { return danteDevice; }
    void refresh() override;
    // Stops following the device and forgets it; the row keeps its last look.
    void detach();
    bool hasDevice() const override { return danteDevice != nullptr; }
    node::BaseNode* deviceNode() const override;
    void nodeChanged(const node::BaseNode::Notice& notice) override;

private:
    bool isBound() const;

    DanteDevice* danteDevice;
};

// The row of an amplifier; the Quembra and Haverstrand rows share its way of
// following the device's node.
class NetworkOnlineDeviceItem : public NetworkDeviceItem
{
    Q_OBJECT

public:
    NetworkOnlineDeviceItem(Model* document, OnlineDevice* device, const QString& text);
    ~NetworkOnlineDeviceItem() override;

    OnlineDevice* device() const;
    bool hasDevice() const override { return followed != nullptr; }
    node::BaseNode* deviceNode() const override { return followed; }
    void nodeChanged(const node::BaseNode::Notice& notice) override;

protected:
    NetworkOnlineDeviceItem(Model* document, node::BaseNode* device, const QString& text);

private:
    node::BaseNode* followed;
};

class NetworkQuembraDeviceItem : public NetworkOnlineDeviceItem
{
    Q_OBJECT

public:
    NetworkQuembraDeviceItem(Model* document, QuembraDevice* device, const QString& text);
    QuembraDevice* device() const;
};

class NetworkHaverstrandDeviceItem : public NetworkOnlineDeviceItem
{
    Q_OBJECT

public:
    NetworkHaverstrandDeviceItem(Model* document, HaverstrandDevice* device, const QString& text);
    HaverstrandDevice* device() const;
};

} // namespace zok
