#include "app/LoginWindowAccess.h"

#include "app/ClientWindows.h"

CMicroClientLogin* GetLoginWindow() { return GetClientWindows().LoginWindow(); }
