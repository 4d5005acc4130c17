#pragma once

// What the processor panels use of the shell's widget services: the themed message
// box and whether the theme's palette is dark. Kept to this one header.
#include "shell/services/Theme.h"
#include "shell/services/ThemedMessageBox.h"
