// The paint manager's process-wide resource settings: which module is the instance and
// which holds Windows resources, the resource folder, the skin archive in use, the
// control plug-ins; and the sharing of one manager's resources with another.
#include "engine/window/PaintManagerUI.h"

#include <vector>

namespace SkinUI {

namespace {

const WCHAR kMemoryArchiveName[] = L"membuffer";

// Closes the archive held open, if any.
void CloseHeldArchive() {
  if (CPaintManagerUI::m_hResourceZip == NULL) return;
  ZipArchiveClose(CPaintManagerUI::m_hResourceZip);
  CPaintManagerUI::m_hResourceZip = NULL;
}

}  // namespace

HINSTANCE CPaintManagerUI::m_hInstance = NULL;
HINSTANCE CPaintManagerUI::m_hResourceInstance = NULL;
CSkinString CPaintManagerUI::m_pStrResourcePath;
CSkinString CPaintManagerUI::m_pStrResourceZip;
bool CPaintManagerUI::m_bCachedResourceZip = false;
HZIPARCHIVE CPaintManagerUI::m_hResourceZip = NULL;
CStdPtrArray CPaintManagerUI::m_aPlugins;

HINSTANCE CPaintManagerUI::GetInstance() { return m_hInstance; }

void CPaintManagerUI::SetInstance(HINSTANCE hInst) { m_hInstance = hInst; }

CSkinString CPaintManagerUI::GetInstancePath() {
  if (m_hInstance == NULL) return CSkinString();
  WCHAR path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(m_hInstance, path, MAX_PATH);
  // A name that fills the buffer may come back unterminated; the count is what holds.
  CSkinString folder(path, static_cast<int>(length < MAX_PATH ? length : MAX_PATH));
  const int slash = folder.ReverseFind(L'\\');
  return slash < 0 ? folder : folder.Left(slash + 1);
}

CSkinString CPaintManagerUI::GetCurrentPath() {
  WCHAR path[MAX_PATH] = {};
  const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, path);
  if (length < MAX_PATH) return CSkinString(path, static_cast<int>(length));
  // A longer folder: the answer was the size needed, and the buffer holds nothing usable.
  std::vector<WCHAR> longPath(length);
  const DWORD longLength = ::GetCurrentDirectoryW(length, longPath.data());
  if (longLength == 0 || longLength >= length) return CSkinString();
  return CSkinString(longPath.data(), static_cast<int>(longLength));
}

void CPaintManagerUI::SetCurrentPath(LPCWSTR pStrPath) {
  if (pStrPath != NULL) ::SetCurrentDirectoryW(pStrPath);
}

HINSTANCE CPaintManagerUI::GetResourceDll() {
  return m_hResourceInstance != NULL ? m_hResourceInstance : m_hInstance;
}

void CPaintManagerUI::SetResourceDll(HINSTANCE hInst) { m_hResourceInstance = hInst; }

const CSkinString& CPaintManagerUI::GetResourcePath() { return m_pStrResourcePath; }

void CPaintManagerUI::SetResourcePath(LPCWSTR pStrPath) {
  m_pStrResourcePath = pStrPath != NULL ? pStrPath : L"";
  if (m_pStrResourcePath.IsEmpty()) return;
  const WCHAR last = m_pStrResourcePath[m_pStrResourcePath.GetLength() - 1];
  if (last != L'\\' && last != L'/') m_pStrResourcePath += L'\\';
}

const CSkinString& CPaintManagerUI::GetResourceZip() { return m_pStrResourceZip; }

bool CPaintManagerUI::IsCachedResourceZip() { return m_bCachedResourceZip; }

HZIPARCHIVE CPaintManagerUI::GetResourceZipHandle() { return m_hResourceZip; }

void CPaintManagerUI::SetResourceZip(LPCWSTR pstrZip, bool bCachedResourceZip) {
  if (pstrZip == NULL) pstrZip = L"";
  if (m_pStrResourceZip == pstrZip && m_bCachedResourceZip == bCachedResourceZip) return;
  CloseHeldArchive();
  m_pStrResourceZip = pstrZip;
  m_bCachedResourceZip = bCachedResourceZip;
  if (m_bCachedResourceZip) {
    CSkinString path = m_pStrResourcePath + m_pStrResourceZip;
    m_hResourceZip = ZipArchiveOpen(const_cast<LPWSTR>(path.GetData()), 0, ZIP_SOURCE_FILE);
  }
}

void CPaintManagerUI::SetResourceZip(LPVOID pVoid, unsigned int len) {
  // The first archive in memory stays in use for the rest of the process.
  if (m_pStrResourceZip == kMemoryArchiveName) return;
  CloseHeldArchive();
  m_pStrResourceZip = kMemoryArchiveName;
  m_bCachedResourceZip = true;
  m_hResourceZip = ZipArchiveOpen(pVoid, len, ZIP_SOURCE_MEMORY);
}

bool CPaintManagerUI::LoadPlugin(LPCWSTR pstrModuleName) {
  if (pstrModuleName == NULL) return false;
  HMODULE module = ::LoadLibraryW(pstrModuleName);
  if (module == NULL) return false;
  FARPROC entry = ::GetProcAddress(module, "CreateControl");
  if (entry == NULL) {
    // Only plug-ins stay loaded.
    ::FreeLibrary(module);
    return false;
  }
  LPVOID factory = reinterpret_cast<LPVOID>(entry);
  if (m_aPlugins.Find(factory) < 0) m_aPlugins.Add(factory);
  return true;
}

CStdPtrArray* CPaintManagerUI::GetPlugins() { return &m_aPlugins; }

bool CPaintManagerUI::UseParentResource(CPaintManagerUI* pm) {
  for (CPaintManagerUI* parent = pm; parent != NULL; parent = parent->GetParentResource()) {
    if (parent == this) return false;
  }
  parentResource = pm;
  return true;
}

CPaintManagerUI* CPaintManagerUI::GetParentResource() const { return parentResource; }

void CPaintManagerUI::Term() { CloseHeldArchive(); }

}  // namespace SkinUI
