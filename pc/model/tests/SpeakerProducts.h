#pragma once

#include "definitions/AcousticData.h"
#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/OperatingMode.h"

#include <initializer_list>
#include <memory>

namespace zok::testing {

// A hand-made catalogue of loudspeakers with operating modes, each listing itself
// below itself so that arrays of one product can be built:
// - "PLAIN", outside the DMV line: "Mode A" (switch A1, A2), "Mode B" (switch B1,
//   B2), "Mode C" (no switch; "colour" red, blue);
// - "DMV340L", a DMV L model with device parameters: "M0" (switch A, B; profile P1
//   default, P2; throw T1 for 1-2 boxes, T2 for 3 up), "M1" (switch C; profile P3;
//   throw T3 for 1 up), "M2" (profile P1; throw T1), "M3" (switch D only) and
//   filters "variable" (HPF 80 Hz) and "dmv" (HPF 90 Hz);
// - "DMV330L", a DMV L model without profiles whose switches "X1" and "X2" carry a
//   "throw" option for 2 up and for 1-4 boxes;
// - "DMVS18", a DMV subwoofer: "S0" (switch Std; cardioid Front 0, "Cardioid Rear
//   (1:1 Ratio)" 1, "Cardioid 2:1" 2), "S1" (switch Plain only) and the "dmv"
//   filter (LPF 300 Hz);
// - "DMW12", of the DMV line, without profiles or throws.
struct SpeakerProducts
{
    // Segments "misc", "device", "user", "xover", "airloss": groups 2 to 6.
    static const char* parameterXml()
    {
        return "<r><Table name='enum'>"
               "<EnumType type='xover_type'><EnumValue label='bypass'>0</EnumValue>"
               "<EnumValue label='variable'>1</EnumValue><EnumValue label='dmv'>2</EnumValue></EnumType>"
               "<EnumType type='slope'><EnumValue label='slope_12'>0</EnumValue>"
               "<EnumValue label='slope_24'>1</EnumValue><EnumValue label='slope_48'>2</EnumValue></EnumType>"
               "<EnumType type='response'><EnumValue label='butterworth'>0</EnumValue>"
               "<EnumValue label='linkwitz_riley'>1</EnumValue></EnumType>"
               "</Table><Device>"
               "<Segment name='misc'><Param name='unused' default='1'/></Segment>"
               "<Segment name='device'>"
               "<Param name='active_profile' default='0' min='0' max='99'/>"
               "<Param name='active_throw' default='0' min='0' max='99'/>"
               "<Param name='active_xover' format='xover_type' default='bypass' min='bypass' max='dmv'/>"
               "<Param name='active_voicing' default='0' min='0' max='9'/>"
               "<Param name='logo_mode' default='3' min='0' max='9'/>"
               "<Param name='cardioid_idx' default='0' min='0' max='9'/>"
               "</Segment>"
               "<Segment name='User'>"
               "<Param name='input_funcgen_fader' format='float' default='0' min='-120' max='10'/>"
               "</Segment>"
               "<Segment name='xover'>"
               "<Param name='speaker_xover_freq' format='float' default='100' min='40' max='500'/>"
               "<Param name='speaker_xover_slope' format='slope' default='slope_12' min='slope_12' max='slope_48'/>"
               "<Param name='speaker_xover_response' format='response' default='butterworth' "
               "min='butterworth' max='linkwitz_riley'/>"
               "</Segment>"
               "<Segment name='airloss'><Param name='eq_enable' format='bool' default='0'/></Segment>"
               "</Device></r>";
    }

    static Modifier option(const QString& name, int value = 0, qint16 lowest = 0, qint16 highest = 0,
                           bool isDefault = false)
    {
        Modifier modifier;
        modifier.name = name;
        modifier.value = QString::number(value);
        modifier.range.minimum = lowest;
        modifier.range.maximum = highest;
        modifier.isDefault = isDefault;
        return modifier;
    }

    struct Group
    {
        const char* type;
        std::initializer_list<Modifier> options;
    };

    static OperatingMode mode(const QString& name, std::initializer_list<Group> groups)
    {
        OperatingMode result;
        result.name = name;
        for (const Group& group : groups)
            for (const Modifier& modifier : group.options)
                result.addOption(QLatin1String(group.type), modifier);
        return result;
    }

    static XoverFilter filter(const QString& name, const QString& type, float hz)
    {
        XoverFilter result;
        result.name = name;
        result.type = type;
        result.enable = true;
        result.freq = hz;
        result.slope = QStringLiteral("slope_24");
        result.response = QStringLiteral("butterworth");
        return result;
    }

    static void add(const QString& ident, std::initializer_list<OperatingMode> modes, bool subwoofer, bool network,
                    std::initializer_list<XoverFilter> filters = {})
    {
        ZokDefinitionFile product;
        product.ident = ident;
        product.display_name = ident;
        product.acousticData = std::make_unique<AcousticData>();
        product.acousticData->type = subwoofer ? AcousticType::Subwoofer : AcousticType::None;
        for (const OperatingMode& each : modes)
            product.acousticData->operatingModes.append(each);
        for (const XoverFilter& each : filters)
            product.acousticData->xoverFilters.append(each);
        if (network) {
            product.networkData = std::make_unique<NetworkData>();
            product.networkData->loudspeakerParameters.read(QLatin1String(parameterXml()));
        }
        ConnectionItem below;
        below.item = ident;
        below.top_down = true;
        below.ground_up = true;
        product.connectionData = std::make_unique<ConnectionData>();
        product.connectionData->splays[ident].push_back(below);
        HangMode hang;
        hang.name = QStringLiteral("hang");
        product.hangModes.append(hang);
        DefinitionLibrary::instance()->addDefinition(product);
    }

    static void addAll()
    {
        add("PLAIN",
            {mode("Mode A", {{"switch", {option("A1"), option("A2")}}}),
             mode("Mode B", {{"switch", {option("B1"), option("B2")}}}),
             mode("Mode C", {{"colour", {option("red"), option("blue")}}})},
            false, false);
        add("DMV340L",
            {mode("M0", {{"switch", {option("A"), option("B")}},
                         {"profile", {option("P1", 1, 0, 0, true), option("P2", 2)}},
                         {"throw", {option("T1", 11, 1, 2), option("T2", 12, 3, -1)}}}),
             mode("M1", {{"switch", {option("C")}}, {"profile", {option("P3", 3)}}, {"throw", {option("T3", 13, 1, -1)}}}),
             mode("M2", {{"profile", {option("P1", 1)}}, {"throw", {option("T1", 11, 1, 2)}}}),
             mode("M3", {{"switch", {option("D")}}})},
            false, true, {filter("variable", "HPF", 80.0f), filter("dmv", "HPF", 90.0f)});
        add("DMV330L",
            {mode("X0", {{"switch", {option("a")}}}), mode("X1", {{"switch", {option("throw", 0, 2, -1)}}}),
             mode("X2", {{"switch", {option("throw", 0, 1, 4)}}})},
            false, true);
        add("DMVS18",
            {mode("S0", {{"switch", {option("Std")}},
                         {"cardioid",
                          {option("Front", 0), option("Cardioid Rear (1:1 Ratio)", 1), option("Cardioid 2:1", 2)}}}),
             mode("S1", {{"switch", {option("Plain")}}})},
            true, true, {filter("dmv", "LPF", 300.0f)});
        add("DMW12", {mode("W0", {{"switch", {option("Std")}}})}, false, true);
    }
};

} // namespace zok::testing
