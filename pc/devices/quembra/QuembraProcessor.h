#pragma once

#include "devices/processor/Processor.h"

#include <QString>

namespace zok {

class QuembraDataMap;
class QuembraParameter;

// A Quembra amplifier of the document: its parameters by slash path, which hold its
// device name among them. Copies start without parameters.
class QuembraProcessor : public Processor
{
public:
    static constexpr const char* powerUpModePath = "ampli/pwron_sett/mode";

    QuembraProcessor(const std::string& productId, node::BaseNode* parent);
    QuembraProcessor(const QuembraProcessor& other);
    ~QuembraProcessor() override;

    std::string typeName() const override { return "Quembra Processor"; }
    std::vector<node::BaseNode*> getChildren() const override;
    Processor* clone() const override;

    // Takes ownership; the parameters the product's definition gives.
    void setDataMap(QuembraDataMap* map);
    QuembraDataMap* dataMap() const { return map_; }
    // Null without parameters or without one at the path.
    QuembraParameter* getParameter(const QString& path) const;

    // The device-name parameter trimmed; empty without it.
    QString deviceName() const override;
    // Stored as given when it differs from the trimmed parameter, with an undo step;
    // nothing without the parameter.
    void setDeviceName(const QString& name) override;
    bool isQuembraFamily() const override { return true; }

private:
    QuembraDataMap* map_ = nullptr;
};

} // namespace zok
