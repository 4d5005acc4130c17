#pragma once

#include <QString>

#include <vector>

namespace zok {

// The amplifier that drives a leg of a loudspeaker.
struct AmplifierSpec
{
    // Empty while no amplifier is chosen.
    QString name;
    // dB; "maxgain" in project files.
    double gain = 30.0;
    double voltage = 80.0;
    double power = 1600.0;
    double impedance = 4.0;
};

// Same name, and the values within what the user can tell apart.
bool amplifierEquals(const AmplifierSpec& a, const AmplifierSpec& b);

// The amplifiers the user saved (the settings array "Amplifiers"), then those met in
// loaded projects under names not saved, in natural order ignoring case.
std::vector<AmplifierSpec> loadAmplifierList();
// The listed amplifier of that name, else a project one, else the default.
AmplifierSpec amplifierAt(const QString& name);
// Makes an amplifier read from a project known for the rest of the run. One that
// equals a listed amplifier changes nothing; one that only shares a saved name is
// renamed "Name(2)", "Name(3)" and so on.
void registerAmplifier(AmplifierSpec& amp);
// The same for each amplifier in turn, at a cost that does not grow with the list.
void registerAmplifiers(const std::vector<AmplifierSpec*>& amps);
void saveAmplifier(const AmplifierSpec& amp);
// Drops every saved amplifier: the settings array goes as a whole.
void removeSavedAmplifiers();
// Overwrites the saved amplifier of the old name, or saves the amplifier anew.
void updateAmplifier(const QString& oldName, const AmplifierSpec& amp);

// The amplifiers met in loaded projects and not saved; never written anywhere.
std::vector<AmplifierSpec>& projectAmplifiers();

} // namespace zok
