#include "app/LoginWindowAccess.h"

#include <new>

#include "app/MicroClientLogin.h"

namespace {

// The one object, until it deletes itself at the end of its window; it is never made again,
// as its destruction ends the process.
CMicroClientLogin* g_loginWindow = nullptr;
bool g_loginWindowMade = false;

}  // namespace

CMicroClientLogin* GetLoginWindow() {
  if (!g_loginWindowMade) {
    g_loginWindowMade = true;
    g_loginWindow = new (std::nothrow) CMicroClientLogin();
  }
  return g_loginWindow;
}

void ForgetLoginWindow(const CMicroClientLogin* window) {
  if (g_loginWindow == window) g_loginWindow = nullptr;
}
