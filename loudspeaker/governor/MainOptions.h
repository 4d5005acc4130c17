#pragma once

// The governor's command line.
struct MainOptions {
    int pollPeriodUs;
    int minRx;
    int brooklynLogLevel;
    int sharcLogLevel;
    int socketLogLevel;
    int brooklynEchoLevel;
    int sharcEchoLevel;
    int socketEchoLevel;
};

// Fills the options from the command line. Returns 0 after printing the
// usage, which ends the program with status 1.
int MAIN_OptionsRead(int argc, char** argv, MainOptions* options);
void MAIN_OptionsPrint(const MainOptions* options);
