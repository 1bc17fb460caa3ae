// The requests the live phone's control socket answers. Each is a JSON
// object with "command" and its fields; each reply has "ok" and, on
// failure, "error".
//
//   ping                                   -> pid
//   ring number [withheld] [line] [giveUpAfterMs]   -> call (its id)
//   answer            the user presses Talk: the phone answers the call that rings
//   hangup            the user presses End: the phone ends its call
//   remote-hangup [call]   the other side hangs up (the call in progress by default)
//   press key         talk, end, soft1, soft2, up, down, left, right, enter, back, 0-9, *, #
//   tap x y           a tap on the screen (screen pixels)
//   close             the user closes the handset's window (answered first)
//   forwarding number busy forwarding to the number; "" clears it
//   status            -> calls, radio, ring, ringSettings, vibrator, leds, display
//   windows           -> windows: the window tree in z-order
//   screenshot        -> png: the screen as a base64 PNG image
//   post class message wParam lParam   posts to the first window of the class
//   line-devices      -> lines: each line device's name, API versions and
//                        general information (remote_telephony.h)
//   flush             waits until everything that happened has had its effects
//
// State-changing requests answer once the phone has had every effect of
// them (calls logged, clients told), so a listing made right after sees it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvane::device {

// The phone key of a name of the list above; nullopt for another name.
std::optional<uint8_t> PhoneKeyByName(std::string_view name);

}  // namespace orvane::device
