// The game page's zoom: the steps the player goes through with Ctrl + "+" and Ctrl + "-" (or
// the wheel), and the value remembered for each client name between starts.
//
// The steps are the browser's own, 50 % to 300 %:
//   50 -> 75 -> 100 -> 125 -> 150 -> 175 -> 200 -> 250 -> 300
// Ctrl + "0" goes back to 100 %. A zoom between two steps (one the registry held, say) goes to
// the next step in the direction asked.
#pragma once

#include <windows.h>

constexpr int kDefaultPageZoom = 100;
constexpr int kMinPageZoom = 50;
constexpr int kMaxPageZoom = 300;

// The step after `zoom` going up, and going down; the end steps stay where they are.
int ZoomInStep(int zoom);
int ZoomOutStep(int zoom);
// A remembered value as the client takes it: a step as it is, anything else the nearest step
// (the lower one of two as near); 100 for nothing at all.
int PageZoomFromStored(long long stored);

// Where the client keeps what it remembers per user (under HKEY_CURRENT_USER), and the key
// below it whose values, one per client name, hold the zoom in percent (REG_DWORD).
extern const wchar_t kClientRegistryKey[];
extern const wchar_t kPageZoomKey[];

// The zoom remembered for `clientName` (PageZoomFromStored of it), 100 when there is none or
// it is not a REG_DWORD.
int ReadPageZoom(const wchar_t* clientName);
// Remembers `zoom` for `clientName`; false when the registry refuses.
bool WritePageZoom(const wchar_t* clientName, int zoom);
