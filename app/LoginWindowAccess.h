// The client's one login window object, as the entry and the frames have always asked for
// it; the client's window owner (ClientWindows.h) makes it and knows when it goes.
#pragma once

class CMicroClientLogin;

// Creates the object on the first call (only the object, not its window) and answers the
// same one afterwards; null when it cannot be created, and null once it has deleted itself,
// so that code running late in a run is never handed a deleted window.
CMicroClientLogin* GetLoginWindow();
