// One call of a call log, and the record layout that the phone's call log
// "clog.db" and the program's own history "myhistory.db" share.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/record_database.h"

namespace orvane {

// Properties of a call record.
inline constexpr PropertyId kCallStartProperty = MakePropertyId(2, PropertyType::FileTime);
inline constexpr PropertyId kCallEndProperty = MakePropertyId(3, PropertyType::FileTime);
inline constexpr PropertyId kCallFlagsProperty = MakePropertyId(4, PropertyType::Int32);
inline constexpr PropertyId kCallNumberProperty = MakePropertyId(6, PropertyType::String);
inline constexpr PropertyId kCallNameProperty = MakePropertyId(7, PropertyType::String);
inline constexpr PropertyId kCallLabelProperty = MakePropertyId(10, PropertyType::String);
// The record id an entry of the program's own history carries.
inline constexpr PropertyId kCallEntryIdProperty = MakePropertyId(0xFF, PropertyType::Int32);
// Why the program acted on the call (the rule that decided), in the
// program's own history only; other readers of the record ignore it.
inline constexpr PropertyId kCallReasonProperty = MakePropertyId(0x100, PropertyType::String);

// Kinds of call, also the keys of the history filter.
inline constexpr int kCallMissed = 1;
inline constexpr int kCallIncoming = 2;
inline constexpr int kCallOutgoing = 4;

struct CallEntry {
  RecordId id = 0;
  // Local file times once read; a missing time stays 0.
  FileTime start = 0;
  FileTime end = 0;
  int kind = kCallOutgoing;
  bool connected = false;
  std::u16string number;
  std::u16string name;
  std::u16string label;
  std::u16string reason;
};

// The kind and connected state of a stored flags value (its low four bits).
void DecodeCallFlags(int32_t flags, int* kind, bool* connected);
// The flags value stored for a kind and connected state.
int32_t EncodeCallFlags(int kind, bool connected);

}  // namespace orvane
