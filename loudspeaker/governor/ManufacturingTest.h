#pragma once

// Clears the running manufacturing-test state and ends its shell command.
void mht_Reset(void);
