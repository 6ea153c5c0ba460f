// The character byte each PC-98 key gives, shared by the hosts.
#pragma once

#include <cstdint>

namespace pc98 {

// The character of a key code without shift (JIS layout of the PC-98 keyboard): letters in
// lower case, digits, punctuation, CR, BS, TAB, ESC, DEL; 0 for keys without one (cursor keys,
// HOME/CLR, HELP, function keys).
uint8_t key_char(uint8_t code);

}  // namespace pc98
