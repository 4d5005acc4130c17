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
    // A port test generator armed from the command line (a debugging hook
    // that the usage leaves out): the port by its number in the order
    // Dante module, DSP, socket 0, socket 1, or -1 for none.
    int testgenPort;
    int testgenIntervalMs;
    int testgenWords;
    int testgenCounter;
    int testgenLimit;
    int testgenNoAnswer;
};

enum {
    MAIN_TESTGEN_NONE = -1,
    MAIN_TESTGEN_PORTS = 4
};

// Every setting at its default.
void MAIN_OptionsDefault(MainOptions* options);
// The setting that a debug-log level or echo option (-C, -S, -K, -c, -s,
// -k) sets, or none for another option.
int MainOptions::*MAIN_LevelOptionField(int option);
// Fills the options from the command line. Returns 0 after printing the
// usage, which ends the program with status 1.
int MAIN_OptionsRead(int argc, char** argv, MainOptions* options);
void MAIN_OptionsPrint(const MainOptions* options);
