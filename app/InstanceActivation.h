// How a second start of the client asks the running instance of the same client name to
// show itself: a message registered under that name and posted to every top-level window.
// The running instance acts on the message alone; its parameters carry nothing and are
// never read, since any program may post it.
#pragma once

#include <windows.h>

// The registered message for client `clientName` (0 when the system has none left).
UINT InstanceActivationMessage(LPCWSTR clientName);

// Asks the running instance to bring its visible window to the front.
void AskRunningInstanceToShow(LPCWSTR clientName);

// Brings `window` to the front, restoring it first when it is minimised; nothing happens
// to a window that is hidden.
void BringVisibleWindowToFront(HWND window);
