#pragma once

// The ids of the tray menu's items; a click reports the item's id. The two submenus' own
// entries report nothing.
namespace tray_ids {

inline constexpr char kOpen[] = "tray-open";
inline constexpr char kTogglePause[] = "tray-toggle-pause";
inline constexpr char kToggleSound[] = "tray-toggle-sound";
inline constexpr char kSnooze15m[] = "tray-snooze-15m";
inline constexpr char kSnooze1h[] = "tray-snooze-1h";
inline constexpr char kSnooze4h[] = "tray-snooze-4h";
inline constexpr char kSnooze9am[] = "tray-snooze-9am";
inline constexpr char kSnoozeClear[] = "tray-snooze-clear";
inline constexpr char kMonitorAuto[] = "tray-monitor-auto";
// Followed by the monitor's id.
inline constexpr char kMonitorPrefix[] = "tray-monitor:";
inline constexpr char kReconnect[] = "tray-reconnect";
inline constexpr char kQuit[] = "tray-quit";

// The monitor map's key of the "Auto" item, and the page's name for that choice.
inline constexpr char kAutoMonitor[] = "auto";

} // namespace tray_ids
