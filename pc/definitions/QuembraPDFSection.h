#pragma once

#include "definitions/ExpansionBudget.h"
#include "definitions/QuembraPDFParam.h"

#include <QDomElement>
#include <QString>

#include <vector>

namespace zok {

// Where a section or group sits in the signal chain; sections and groups that no
// channel encloses are NotInChannel.
enum QuembraStage : int { NotInChannel = 0, PlainChannel = 1, InputStage = 2, XoverStage = 3, OutputStage = 4 };

// The bits of the "methods" attribute that a device resource accepts.
enum QuembraMethod : int { MethodGet = 1, MethodPut = 2, MethodPost = 4, MethodDelete = 8 };

// One device resource: its parameters travel together as one payload, in list order.
struct QuembraPDFGroup
{
    // Reads the "Param", "Meter", "band" and "Post" children of the group element and
    // sums the payload size. False only when the content passes the expansion budget.
    bool read(const QDomElement& element, const QString& groupPath, int version, ExpansionBudget& budget);

    // The position in the file's group list.
    int id = 0;
    QString path;
    int methods = 0;
    int stage = NotInChannel;
    int channel = -1;
    bool meters = false;
    bool save = false;
    std::vector<QuembraPDFParam> params;
    std::vector<QuembraPDFParam> postParams;
    int byteSize = 0;
};

// A "Section" or "Channel": either one parameter group or a container of further
// sections and channels.
struct QuembraPDFSection
{
    // False when the content passes the expansion budget.
    bool read(const QDomElement& element, const QString& parentPath, int version, ExpansionBudget& budget);
    // Gives a copy its new name and rebuilds the paths of everything below it; the post
    // params keep the paths they were read with.
    void rename(const QString& newName);
    // Sets stage and channel here and on every group and section below.
    void setChannel(int stageCode, int channelNumber);

    int stage = NotInChannel;
    int channel = -1;
    QString path;
    QString name;
    // One entry for a parameter group, none for a container.
    std::vector<QuembraPDFGroup> groups;
    std::vector<QuembraPDFSection> sections;

private:
    void rebuildPathsBelow();
};

struct QuembraPDFSegment
{
    int version = 1;
    QString name;
    std::vector<QuembraPDFSection> sections;
};

} // namespace zok
