#pragma once
// The names of the environment variables the platform reads, in one place. What each does is told
// in the README ("Environment variables").
namespace tav::env {
inline constexpr char kComDir[] = "TAVOLEN_COM_DIR";
inline constexpr char kPrinters[] = "TAVOLEN_PRINTERS";
inline constexpr char kTimeScale[] = "TAVOLEN_TIME_SCALE";
inline constexpr char kIoTimeScale[] = "TAVOLEN_IO_TIME_SCALE";
inline constexpr char kUiScript[] = "TAVOLEN_UI_SCRIPT";
// Followed by a program's file name: that program's own script.
inline constexpr char kUiScriptOfProgram[] = "TAVOLEN_UI_SCRIPT_";
// "burst" or "pace": a program under a UI script gives its input through the X server (DisplayHands.h).
inline constexpr char kDisplayHands[] = "TAVOLEN_DISPLAY_HANDS";
// A number n: the program ends at its nth write, flush, rename, truncation or removal (FaultPoint.h).
inline constexpr char kFaultPoint[] = "TAVOLEN_FAULT_POINT";
}  // namespace tav::env
