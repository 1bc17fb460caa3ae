// Controls inside a window are plain widgets of the window's program. Each
// one a program wants found again (by its own code, by tests, by the
// phone's control socket) carries its control id in this widget property,
// as a dialog item carries its id on the phone.
#pragma once

namespace orvane {

inline constexpr char kControlIdProperty[] = "orvaneControlId";

}  // namespace orvane

namespace orvane {

// A control drawn by its program (no stock widget) may tell what it shows
// in these properties: its text (QString), its rows (QStringList) and the
// row chosen (int).
inline constexpr char kControlTextProperty[] = "orvaneControlText";
inline constexpr char kControlRowsProperty[] = "orvaneControlRows";
inline constexpr char kControlCurrentProperty[] = "orvaneControlCurrent";

}  // namespace orvane
