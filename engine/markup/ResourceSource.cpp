/*
 * Keeps the process-wide resource settings in static members and turns them into paths, an archive
 * handle and a list of plug-in entry points. The folder setter ends the folder in a slash, so that
 * folder and archive name can simply be joined. The folder must be set before a file archive that
 * is to be held open, because that archive is opened at once from the folder of that moment.
 */
#include "engine/markup/ResourceSource.h"

#include <vector>

namespace SkinUI {

namespace {

// Takes the place of a file name while the archive is a block of memory.
const WCHAR kMemoryArchiveName[] = L"membuffer";

}  // namespace

HINSTANCE CResourceSource::m_hInstance = nullptr;
HINSTANCE CResourceSource::m_hResourceInstance = nullptr;
CSkinString CResourceSource::m_pStrResourcePath;
CSkinString CResourceSource::m_pStrResourceZip;
bool CResourceSource::m_bCachedResourceZip = false;
// Null while nothing is held open: no caching, already closed, or an open that failed.
HZIPARCHIVE CResourceSource::m_hResourceZip = nullptr;
CStdPtrArray CResourceSource::m_aPlugins;

HINSTANCE CResourceSource::GetInstance() { return m_hInstance; }

void CResourceSource::SetInstance(HINSTANCE hInst) { m_hInstance = hInst; }

CSkinString CResourceSource::GetInstancePath() {
  if (m_hInstance == nullptr) return CSkinString();
  WCHAR path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(m_hInstance, path, MAX_PATH);
  // A name that fills the buffer may come back unterminated; the count is what holds.
  CSkinString folder(path, static_cast<int>(length < MAX_PATH ? length : MAX_PATH));
  const int slash = folder.ReverseFind(L'\\');
  return slash < 0 ? folder : folder.Left(slash + 1);
}

CSkinString CResourceSource::GetCurrentPath() {
  WCHAR path[MAX_PATH] = {};
  const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, path);
  if (length < MAX_PATH) return CSkinString(path, static_cast<int>(length));
  // A longer folder: the answer was the size needed, and the buffer holds nothing usable.
  std::vector<WCHAR> longPath(length);
  const DWORD longLength = ::GetCurrentDirectoryW(length, longPath.data());
  // The size asked for counted the terminator and a success does not, so a success is below
  // length; otherwise the call failed or the folder grew longer between the two calls.
  if (longLength == 0 || longLength >= length) return CSkinString();
  return CSkinString(longPath.data(), static_cast<int>(longLength));
}

void CResourceSource::SetCurrentPath(LPCWSTR pStrPath) {
  if (pStrPath != nullptr) ::SetCurrentDirectoryW(pStrPath);
}

HINSTANCE CResourceSource::GetResourceDll() {
  return m_hResourceInstance != nullptr ? m_hResourceInstance : m_hInstance;
}

void CResourceSource::SetResourceDll(HINSTANCE hInst) { m_hResourceInstance = hInst; }

const CSkinString& CResourceSource::GetResourcePath() { return m_pStrResourcePath; }

void CResourceSource::SetResourcePath(LPCWSTR pStrPath) {
  m_pStrResourcePath = pStrPath != nullptr ? pStrPath : L"";
  // An empty folder stays empty, and the index below needs at least one character.
  if (m_pStrResourcePath.IsEmpty()) return;
  const WCHAR last = m_pStrResourcePath[m_pStrResourcePath.GetLength() - 1];
  if (last != L'\\' && last != L'/') m_pStrResourcePath += L'\\';
}

const CSkinString& CResourceSource::GetResourceZip() { return m_pStrResourceZip; }

bool CResourceSource::IsCachedResourceZip() { return m_bCachedResourceZip; }

HZIPARCHIVE CResourceSource::GetResourceZipHandle() { return m_hResourceZip; }

void CResourceSource::CloseResourceZip() {
  if (m_hResourceZip == nullptr) return;
  ZipArchiveClose(m_hResourceZip);
  m_hResourceZip = nullptr;
}

void CResourceSource::SetResourceZip(LPCWSTR pstrZip, bool bCachedResourceZip) {
  if (pstrZip == nullptr) pstrZip = L"";
  // Setting the same archive in the same mode again keeps the handle already open.
  if (m_pStrResourceZip == pstrZip && m_bCachedResourceZip == bCachedResourceZip) return;
  // Handles given out earlier by GetResourceZipHandle stop being valid here.
  CloseResourceZip();
  m_pStrResourceZip = pstrZip;
  m_bCachedResourceZip = bCachedResourceZip;
  if (m_bCachedResourceZip) {
    CSkinString path = m_pStrResourcePath + m_pStrResourceZip;
    m_hResourceZip = ZipArchiveOpen(const_cast<LPWSTR>(path.GetData()), 0, ZIP_SOURCE_FILE);
  }
}

void CResourceSource::SetResourceZip(LPVOID pVoid, unsigned int len) {
  if (m_pStrResourceZip == kMemoryArchiveName) return;
  CloseResourceZip();
  m_pStrResourceZip = kMemoryArchiveName;
  // Marked as cached because there is no file to open for each read: readers have to borrow this
  // handle.
  m_bCachedResourceZip = true;
  m_hResourceZip = ZipArchiveOpen(pVoid, len, ZIP_SOURCE_MEMORY);
}

bool CResourceSource::LoadPlugin(LPCWSTR pstrModuleName) {
  if (pstrModuleName == nullptr) return false;
  HMODULE module = ::LoadLibraryW(pstrModuleName);
  if (module == nullptr) return false;
  FARPROC entry = ::GetProcAddress(module, "CreateControl");
  if (entry == nullptr) {
    // Only plug-ins stay loaded.
    ::FreeLibrary(module);
    return false;
  }
  LPVOID factory = reinterpret_cast<LPVOID>(entry);
  // Loading a module that is already loaded yields the same entry address, so the list holds it
  // once.
  if (m_aPlugins.Find(factory) < 0) m_aPlugins.Add(factory);
  return true;
}

CStdPtrArray* CResourceSource::GetPlugins() { return &m_aPlugins; }

}  // namespace SkinUI
