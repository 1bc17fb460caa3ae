// The small pictures of the number chooser's rows (dial, dial with the IP
// prefix, SMS, SMS with the sibling program) and of the call history's rows
// (missed, incoming, outgoing connected, outgoing not connected), drawn at
// 16 x 16 layout pixels.
#pragma once

#include <QPixmap>

namespace orvane {

inline constexpr int kRowPictureSide = 16;

enum class ActionPicture { Dial = 0, DialWithIp = 1, Sms = 2, SiblingSms = 3 };
QPixmap DrawActionPicture(ActionPicture picture, int scale);

// Pictures by the history's index: 0 missed, 1 incoming, 2 outgoing and
// connected, 3 outgoing and not connected.
QPixmap DrawCallPicture(int index, int scale);

}  // namespace orvane
