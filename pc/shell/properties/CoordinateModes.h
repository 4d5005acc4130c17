#pragma once

#include <QLatin1String>
#include <QString>

// How venue positions are entered, as the setting "measurementType" names it; the
// view models of surfaces read it once, when they are made.
namespace coordinate_modes {

// Not constexpr: the constructor counts the text with strlen, which only GCC
// evaluates at compile time.
inline const QLatin1String polar("polar");
inline const QLatin1String cartesian("cartesian");
inline const QLatin1String laser("laser");

// The setting's text; any text but the three offers no mode of them.
QString current();

} // namespace coordinate_modes

// The coordinate mode a view model was made in, for the rows that show in it.
class CoordinateModeRows
{
public:
    bool isPolarMode() const { return mode_ == coordinate_modes::polar; }
    bool isCartesianMode() const { return mode_ == coordinate_modes::cartesian; }
    bool isLaserMode() const { return mode_ == coordinate_modes::laser; }

protected:
    explicit CoordinateModeRows(const QString& mode)
        : mode_(mode)
    {
    }

private:
    QString mode_;
};
