#include "app/LoginWindowAccess.h"

#include <new>

#include "app/MicroClientLogin.h"

CMicroClientLogin* GetLoginWindow() {
  // The object deletes itself when its window is destroyed, which ends the process.
  static CMicroClientLogin* const loginWindow = new (std::nothrow) CMicroClientLogin();
  return loginWindow;
}
