// The client's configuration: one process-wide record filled once at start-up from the
// configuration document carried as resource "xml"/104, and read for the rest of the run.
#pragma once

#include "engine/core/SkinString.h"

namespace SkinUI {
class CMarkup;
}

struct ClientConfig {
  SkinUI::CSkinString loginURL;
  SkinUI::CSkinString playGamekeyWord;
  SkinUI::CSkinString clientName;
  RECT closeRect;
  RECT miniRect;
  RECT loginWebRect;
  SIZE loginFrameSize;
  // Optional: the boss key as the player reads it (BossKey.h); empty for the default.
  SkinUI::CSkinString bossKey;
};

ClientConfig& GetClientConfig();

// Fills the record from the parsed document; false (record unchanged) when it is not valid.
bool LoadClientConfig(SkinUI::CMarkup& markup, ClientConfig& config);

// Reads the configuration document carried as resource "xml"/104 of `module` into `markup`
// (left empty when the resource is missing) and fills `config` from it with
// LoadClientConfig; false, with the record unchanged, when no valid document was read.
bool LoadClientConfigResource(HMODULE module, SkinUI::CMarkup& markup, ClientConfig& config);

// Stores one setting; names are matched exactly, unknown names are ignored.
void SetConfigValue(ClientConfig& config, LPCWSTR name, LPCWSTR value);

// Integer lists: each number as wcstol reads it in base 10, followed by exactly one
// separator of any kind. Numbers missing at the end of the text are taken as 0.
void ParseRectValue(LPCWSTR value, RECT& rect);
void ParseSizeValue(LPCWSTR value, SIZE& size);
