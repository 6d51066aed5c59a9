// The fixture of the browser tests: testbrowser.dll loaded from the build tree (its class
// factory taken from DllGetClassObject, as a host given a module name does), a loopback
// server, a window of the test's own with the test host as client and in-place site, and an
// event recorder. Tear-down closes and releases everything as a host does and then expects
// the DLL to have no live object left, so every test also checks that references balance.
#pragma once

// First: it brings Winsock 2 before <windows.h> can bring the old one.
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <exdisp.h>
#include <mshtml.h>
#include <ole2.h>
#include <wrl/client.h>

#include <memory>
#include <string>

#include "support/MessagePump.h"
#include "testbrowser/BrowserEventRecorder.h"
#include "testbrowser/BrowserTestHost.h"

namespace browsertest {

// Waits run the message loop until their condition holds; PumpFor only where a test checks
// that nothing (more) happens.
using testsupport::PumpFor;
using testsupport::PumpUntil;

// The DLL, loaded once for the test process and kept.
class CTestBrowserModule {
 public:
  static HMODULE Handle();
  static HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out);
  static HRESULT CanUnloadNow();
  static LONG LiveObjects();
};

class BrowserTest : public ::testing::Test {
 protected:
  static const RECT kPlace;  // where the browser is activated in the test window

  void SetUp() override;
  void TearDown() override;

  // Makes the browser through the DLL's factory and gives it the client site.
  void CreateBrowser();
  HRESULT Activate(LONG verb = OLEIVERB_INPLACEACTIVATE, const RECT& place = kPlace);
  void Advise();
  HRESULT Navigate(const std::wstring& url);
  HRESULT Navigate(const std::string& serverPath) { return Navigate(server.WideUrl(serverPath)); }
  // Runs the message loop until the browser has fired `count` DocumentComplete events.
  ::testing::AssertionResult WaitForDocumentComplete(int count = 1);
  // Loads a page served at the path and waits for its DocumentComplete.
  ::testing::AssertionResult Load(const std::string& path, const std::string& html);
  HWND BrowserWindow();
  Microsoft::WRL::ComPtr<IHTMLDocument2> Document();
  // Closes, disconnects and releases the browser as a host does.
  void ReleaseBrowser();
  // A top-level window of the DLL in this process with the title, or null.
  static HWND FindBox(const wchar_t* title);
  // Sends a left click at the point (client coordinates of the browser's window).
  void Click(int x, int y);

  testsupport::CLoopbackHttpServer server;
  HWND window = nullptr;
  std::unique_ptr<CBrowserTestHost> host;
  CBrowserEventRecorder events;
  Microsoft::WRL::ComPtr<IOleObject> browser;
  Microsoft::WRL::ComPtr<IWebBrowser2> web;
  DWORD cookie = 0;
};

}  // namespace browsertest
