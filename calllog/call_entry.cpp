/*
 * Converts between the flags value stored in a call record and a CallEntry's kind and connected
 * state.
 */
#include "calllog/call_entry.h"

namespace orvane {

void DecodeCallFlags(int32_t flags, int* kind, bool* connected) {
  switch (flags & 0xF) {
    case 4:
      *kind = kCallMissed;
      *connected = false;
      return;
    case 6:
      *kind = kCallIncoming;
      *connected = true;
      return;
    case 7:
      *kind = kCallOutgoing;
      *connected = true;
      return;
    default:
      *kind = kCallOutgoing;
      *connected = false;
      return;
  }
}

int32_t EncodeCallFlags(int kind, bool connected) {
  if (connected && kind == kCallIncoming) return 6;
  if (connected && kind == kCallOutgoing) return 7;
  if (!connected && kind == kCallMissed) return 4;
  if (!connected && kind == kCallOutgoing) return 5;
  // Other pairings, such as a connected missed call, store 255; its low four bits, 15, decode as
  // an unconnected outgoing call.
  return 255;
}

}  // namespace orvane
