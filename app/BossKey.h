// The boss key: a system-wide hot key that hides every window of the client and its tray
// icon, and brings them back. The configuration's optional `bossKey` setting names it as the
// player reads it, modifiers and one key joined by "+":
//
//   "Ctrl+Alt+B" (the default), "Ctrl+Shift+F9", "Alt+Win+0", "ctrl + alt + q"
//
// Modifiers: Ctrl, Alt, Shift, Win, each at most once, in any order, letter case ignored.
// The key, last: a letter A to Z, a digit 0 to 9 or F1 to F24. Ctrl or Alt must be among
// the modifiers: a key pressed alone or with Shift (or Win, which Windows keeps for itself)
// would be taken from what the player types in every other program.
#pragma once

#include <windows.h>

#include <string>

struct BossKey {
  UINT modifiers;  // MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN
  UINT key;        // the virtual key
};

// Ctrl + Alt + B.
BossKey DefaultBossKey();

// Reads `text`; false, with `problem` saying what is wrong (in English, for the operator's
// tool), when it is not a boss key as above.
bool ParseBossKey(const wchar_t* text, BossKey& key, std::wstring& problem);

// The key the client uses for the configuration's text: the default for an empty one and for
// one that is not a boss key (the operator's tool refuses such a document; the client goes
// on with the default rather than without the key).
BossKey ConfiguredBossKey(const wchar_t* text);

// How the key is written for the player: "Ctrl+Alt+B".
std::wstring BossKeyText(const BossKey& key);
