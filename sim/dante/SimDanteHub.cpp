// The hub of the simulated Dante network.
