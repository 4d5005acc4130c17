/*
 * Formats one amplifier as a translatable line of text.
 */
#include "panels/AmplifierItemText.h"

#include <QCoreApplication>

namespace zok::processor_ui {

QString amplifierItemText(const AmplifierSpec& amp)
{
    // One arg() call replaces all markers in a single pass, so a name containing "%2" stays
    // intact.
    return QCoreApplication::translate("processor_ui", "%1 (%2dB, %3W, %4ohm)")
        .arg(amp.name, QString::number(amp.gain, 'g', 6), QString::number(amp.power, 'g', 6),
             QString::number(amp.impedance, 'g', 6));
}

} // namespace zok::processor_ui
