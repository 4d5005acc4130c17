#pragma once

#include "shell/properties/AbstractViewModelObject.h"
#include "shell/properties/ViewModelAttributes.h"

#include <QStringList>

namespace zok {
class Venue;
}

// The venue: the front-of-house desk and the surface it stands on, the air's
// temperature and humidity, the venue detection and how SPL maps are shown. The
// climate, detection and display changes make undo steps; the front-of-house and
// SPL-range changes do not.
class VenueViewModelObject : public AbstractViewModelObject
{
    Q_OBJECT
    Q_PROPERTY(QString Front_of_House READ emptyText USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(ChildCount 3 READ marker CONSTANT)
    Q_PROPERTY(AbstractViewModelObject::ComboOption Location READ fohSurface WRITE setFohSurface USER true)
    Q_PROPERTY(QStringList enumNames READ fohSurfaceChoices)
    Q_PROPERTY(double x READ frontOfHouseX WRITE setFrontOfHouseX USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(double y READ frontOfHouseY WRITE setFrontOfHouseY USER true)
    VIEW_MODEL_LENGTH_ATTRIBUTES
    Q_PROPERTY(double Temperature READ temperature WRITE setTemperature USER true)
    Q_PROPERTY(QString suffix READ temperatureUnitText)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(double minimum READ temperatureMinimum)
    Q_PROPERTY(double maximum READ temperatureMaximum)
    Q_PROPERTY(int decimals READ oneDecimal CONSTANT)
    Q_PROPERTY(double singleStep READ unitStep CONSTANT)
    Q_PROPERTY(double Humidity READ humidity WRITE setHumidity USER true)
    Q_PROPERTY(QString suffix READ percentSuffix CONSTANT)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(double minimum READ humidityMinimum CONSTANT)
    Q_PROPERTY(double maximum READ humidityMaximum CONSTANT)
    Q_PROPERTY(int decimals READ oneDecimal CONSTANT)
    Q_PROPERTY(double singleStep READ unitStep CONSTANT)
    Q_PROPERTY(AbstractViewModelObject::ComboOption Venue_Detection READ detection WRITE setDetection USER true)
    Q_PROPERTY(QStringList enumNames READ detectionNames CONSTANT)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(QString SPL_Options READ emptyText USER true)
    Q_PROPERTY(bool enabled READ isEditable)
    Q_PROPERTY(ChildCount 4 READ marker CONSTANT)
    Q_PROPERTY(double Min_SPL READ minSpl WRITE setMinSpl USER true)
    Q_PROPERTY(QString suffix READ decibelSuffix CONSTANT)
    Q_PROPERTY(int decimals READ oneDecimal CONSTANT)
    Q_PROPERTY(double singleStep READ unitStep CONSTANT)
    Q_PROPERTY(double Max_SPL READ maxSpl WRITE setMaxSpl USER true)
    Q_PROPERTY(QString suffix READ decibelSuffix CONSTANT)
    Q_PROPERTY(int decimals READ oneDecimal CONSTANT)
    Q_PROPERTY(double singleStep READ unitStep CONSTANT)
    Q_PROPERTY(AbstractViewModelObject::ComboOption Display_Mode READ displayMode WRITE setDisplayMode USER true)
    Q_PROPERTY(QStringList enumNames READ displayModeNames)
    Q_PROPERTY(AbstractViewModelObject::ComboOption Frequency READ frequency WRITE setFrequency USER true)
    Q_PROPERTY(QStringList enumNames READ frequencyNames)
    Q_PROPERTY(bool visible READ isFrequencyShown)

public:
    explicit VenueViewModelObject(zok::Venue* venue);

    // 0 when no surface carries the front of house, else 1 plus the position of the
    // first that does.
    ComboOption fohSurface() const;
    // The front of house goes to the surface at index - 1; index 0, or one beyond
    // the surfaces, leaves it on none. The desk itself stays where it is.
    void setFohSurface(ComboOption index);
    // "<None>", then "1. Floor" and so on in the venue's order.
    QStringList fohSurfaceChoices() const;
    double frontOfHouseX() const;
    void setFrontOfHouseX(double value);
    double frontOfHouseY() const;
    void setFrontOfHouseY(double value);

    double temperature() const;
    // The value in the display unit; stored clamped to 0 ... 50 degrees Celsius,
    // with an undo step whenever it differs from the stored one before clamping.
    void setTemperature(double value);
    double humidity() const;
    // Stored clamped to 2 ... 100 %, as the temperature.
    void setHumidity(double value);

    ComboOption detection() const;
    void setDetection(ComboOption index);

    double minSpl() const;
    void setMinSpl(double value);
    double maxSpl() const;
    void setMaxSpl(double value);
    // The SPL band type, with "Raw" offered in internal mode only.
    ComboOption displayMode() const;
    void setDisplayMode(ComboOption bandType);
    ComboOption frequency() const;
    void setFrequency(ComboOption index);
    QStringList displayModeNames() const;
    QStringList frequencyNames() const;
    // Broadband types have one fixed frequency.
    bool isFrequencyShown() const;

    // Not locked against movement, itself, by a node above or by the global lock.
    bool isEditable() const;

private:
    static QString emptyText() { return {}; }
    static QString percentSuffix() { return QStringLiteral("%"); }
    static double temperatureMinimum();
    static double temperatureMaximum();
    static double humidityMinimum();
    static double humidityMaximum();
    static QStringList detectionNames();
    // Stores the range when either end differs, the upper end at least one above the
    // lower one.
    void storeSplRange(float low, float high);

    zok::Venue* venue_;
};
