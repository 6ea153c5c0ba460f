// The program as the process entry starts it, once a host is installed.
#pragma once

// Registers the graphics driver and the script font, opens graphics, runs the whole program and
// returns the exit code (0 after a run or a start-up file failure, 1 when graphics cannot start).
int koyomi_main();
