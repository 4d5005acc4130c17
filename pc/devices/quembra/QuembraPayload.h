#pragma once

#include "devices/quembra/QuembraParameter.h"

#include <QString>
#include <memory>
#include <vector>

namespace zok {

// The parameters under one resource path of a Quembra amplifier. While it is
// observed, the device reports every change of the resource.
class QuembraPayload
{
public:
    explicit QuembraPayload(const QString& path);

    const QString& path() const { return path_; }
    // Adds the member parameter of that full path.
    QuembraParameter* addParameter(int id, const QString& fullPath);
    QuembraParameter* findParameter(const QString& fullPath) const;
    const std::vector<std::unique_ptr<QuembraParameter>>& parameters() const { return parameters_; }

    bool isObserved() const { return observed_; }
    // Ending the observation waits until no member parameter has listeners.
    void setObserved(bool observed);

private:
    QString path_;
    std::vector<std::unique_ptr<QuembraParameter>> parameters_;
    bool observed_ = false;
};

} // namespace zok
