#pragma once

#include "devices/haverstrand/services/HvPDFParameter.h"
#include "devices/haverstrand/services/HvPDFSection.h"
#include "devices/haverstrand/services/HvPDFTypes.h"

#include <QDomElement>
#include <QMap>
#include <QString>

#include <vector>

namespace zok {

// The parameter definitions of a Haverstrand amplifier model, read from its package's
// definition file: the enum table, the tree of segments and sections with their
// expanded parameter definitions, and an index of them in sorted order with the name
// groups. Read once into a new object and only read afterwards; the index points into
// the tree, so the object is not copied.
class HaverstrandParameterDefinitionFile
{
public:
    HaverstrandParameterDefinitionFile() = default;
    HaverstrandParameterDefinitionFile(const HaverstrandParameterDefinitionFile&) = delete;
    HaverstrandParameterDefinitionFile& operator=(const HaverstrandParameterDefinitionFile&) = delete;

    // True when the text is well-formed XML with a "Device" element and its expansion
    // stays within HvPDFReadBudget. A text that is not well-formed is reported on the
    // debug log with its line and column.
    bool read(const QString& xmlText);

    // The indexed definition of exactly that full name; null when there is none.
    const HvPDFParameter* findParameter(const QString& fullName) const;
    // The first group of exactly that name; false, with the outputs untouched, when
    // there is none.
    bool groupRange(const QString& groupName, int& first, int& end) const;

    // 0 when the file has no "ZOKDevice" header, else at least 1.
    int version() const { return version_; }
    const QString& architecture() const { return architecture_; }
    const QString& product() const { return product_; }
    const HvPDFEnumTable& enums() const { return enums_; }
    const HvPDFDevice& device() const { return device_; }
    // Element i has the index i + 1.
    const std::vector<const HvPDFParameter*>& parameters() const { return parameters_; }
    const QMap<QString, const HvPDFParameter*>& parametersByName() const { return parametersByName_; }
    const std::vector<HvPDFGroup>& groups() const { return groups_; }

private:
    void readHeader(const QDomElement& header);
    void readEnumTable(const QDomElement& table, HvPDFContext& context);
    void readDevice(const QDomElement& device, HvPDFContext context);
    void buildIndex();

    int version_ = 0;
    QString architecture_;
    QString product_;
    HvPDFEnumTable enums_;
    HvPDFDevice device_;
    std::vector<const HvPDFParameter*> parameters_;
    QMap<QString, const HvPDFParameter*> parametersByName_;
    std::vector<HvPDFGroup> groups_;
};

} // namespace zok
