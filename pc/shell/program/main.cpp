/*
 * Runs the program through runSonoplexis, whose result becomes the exit code.
 */
#include "shell/StartUp.h"

int main()
{
    return runSonoplexis();
}
