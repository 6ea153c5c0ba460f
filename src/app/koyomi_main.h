// The program as the process entry sees it: one function, called on a booted machine.
#pragma once

// Registers the graphics driver and the script font, opens graphics, runs the whole program and
// returns the exit code (0 after a run or a start-up file failure, 1 when graphics cannot start).
int koyomi_main();
