// The client's one login window object, shared by the entry and the frames that hide or
// close the login window.
#pragma once

class CMicroClientLogin;

// Creates the object on the first call (only the object, not its window) and answers the
// same one afterwards; null when it cannot be created, and null once it has deleted itself,
// so that code running late in a run is never handed a deleted window.
CMicroClientLogin* GetLoginWindow();

// Called by the object as it is deleted.
void ForgetLoginWindow(const CMicroClientLogin* window);
