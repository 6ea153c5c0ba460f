// How machine.cpp reaches the other parts of the machine. Each part implements its own.
#pragma once

namespace pc98::detail {

void reset_text();   // text screen and the console streams (textscreen.cpp, console.cpp)
void reset_input();  // keyboard buffer, Ctrl-Break state, mouse (keyboard.cpp, mouse.cpp)
void reset_sound();  // speaker (speaker.cpp)
bool has_blinking_cells();  // whether a shown cell blinks, so frames must follow the blink

}  // namespace pc98::detail
