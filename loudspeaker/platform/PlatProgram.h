#pragma once

// Runs a program by name with an argument list: no shell reads the
// arguments, so a name with spaces, quotes or ";" in it stays one argument.
// The arguments are passed as given; the caller maps device paths into the
// root folder first (PLAT_Path). The program reads nothing from standard
// input, has no terminal to ask and starts in the root folder. Under a root
// other than "/", a bare name is first looked for in the root's "/usr/sbin",
// "/usr/bin", "/sbin" and "/bin", where a simulated device keeps the
// programs that stand in for its tools.

// The wait status as system() gives it, or -1 when it could not be started.
int PLAT_ProgramRun(const char* const* argv);

// True when the status is that of a program that ran and exited with 0.
bool PLAT_ProgramSucceeded(int status);
