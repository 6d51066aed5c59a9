// The resources an operator replaces in a copy of the client, read and written through the
// system's resource functions on a file of the copy's own.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "app/IconFile.h"

// What to put into the copy; an empty member leaves that resource as it is.
struct ClientResourceChanges {
  std::string config;               // xml/104
  std::string skin;                 // ZIPRES/101
  std::vector<IconFileImage> icon;  // the images of icon group 103
};

// Replaces the resources of the executable file `path` (which carries no trailer). False,
// with `error` saying why, when the system refuses or the file afterwards does not carry
// exactly what was written.
bool UpdateClientResources(const std::wstring& path, const ClientResourceChanges& changes,
                           std::wstring& error);

// The bytes of resource `type`/`name` of the executable file `path`, loaded as data.
bool ReadClientResource(const std::wstring& path, LPCWSTR type, LPCWSTR name,
                        std::string& bytes);
