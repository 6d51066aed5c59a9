#include "engine/window/ImageTable.h"

#include <cwchar>

#include "engine/render/PictureAtScale.h"
#include "engine/render/RenderEngine.h"
#include "engine/render/StringOrID.h"

namespace SkinUI {

namespace {

bool StartsWithDigit(LPCWSTR text) { return text != nullptr && text[0] >= L'0' && text[0] <= L'9'; }

// The resource id written at the start of a name such as "104" or "104.png".
STRINGorID LeadingResourceId(LPCWSTR text) {
  return STRINGorID(static_cast<UINT>(std::wcstoul(text, nullptr, 10)));
}

}  // namespace

void CImageTable::ImageRelease::operator()(TImageInfo* image) const {
  CRenderEngine::FreeImage(image);
}

TImageInfo* CImageTable::Find(LPCWSTR name) const {
  if (name == nullptr) return nullptr;
  const auto found = images.find(name);
  return found != images.end() ? found->second.get() : nullptr;
}

TImageInfo* CImageTable::Enter(LPCWSTR name, ImagePtr image) {
  if (TImageInfo* existing = Find(name)) return existing;  // `image` is released here
  // Taken before the move, which leaves `image` empty.
  TImageInfo* entered = image.get();
  images.emplace(name, std::move(image));
  return entered;
}

CImageTable::ImagePtr CImageTable::LoadForScale(LPCWSTR name, LPCWSTR type, DWORD mask) const {
  ImagePtr image;
  if (type != nullptr) {
    // Resources are numbered, not named: they have no pictures for a scale.
    if (StartsWithDigit(name)) {
      image.reset(CRenderEngine::LoadImage(LeadingResourceId(name), type, mask));
    }
    return image;
  }
  const UINT percent = scale.WholePercent();
  if (percent != 0 && percent != 100) {
    const CSkinString scaledName = PictureNameForScale(name, percent);
    image.reset(CRenderEngine::LoadImage(STRINGorID(scaledName.GetData()), nullptr, mask));
    if (image) {
      image->scale = scale;
      return image;
    }
  }
  image.reset(CRenderEngine::LoadImage(name, nullptr, mask));
  return image;
}

TImageInfo* CImageTable::Load(LPCWSTR name, LPCWSTR type, DWORD mask) {
  if (name == nullptr) return nullptr;
  if (type != nullptr && !StartsWithDigit(name)) return nullptr;
  ImagePtr image = LoadForScale(name, type, mask);
  if (!image) return nullptr;
  if (alphaBackground) image->hasAlpha = true;
  if (type != nullptr) image->resourceType = type;
  image->mask = mask;
  return Enter(name, std::move(image));
}

TImageInfo* CImageTable::Add(LPCWSTR name, HBITMAP bitmap, int width, int height, bool alpha,
                             const CDpiScale& madeFor) {
  if (name == nullptr || bitmap == nullptr || width <= 0 || height <= 0) return nullptr;
  ImagePtr image(new TImageInfo);
  image->bitmap = bitmap;
  image->width = width;
  image->height = height;
  image->hasAlpha = alpha;
  image->scale = madeFor;
  // Made by code: there is no file to load again for another scale.
  image->madeByCode = true;
  return Enter(name, std::move(image));
}

bool CImageTable::Remove(LPCWSTR name) {
  return name != nullptr && images.erase(name) != 0;
}

void CImageTable::RemoveAll() { images.clear(); }

bool CImageTable::ReloadAll() { return Reload(true); }

bool CImageTable::Reload(bool madeByCodeToo) {
  bool reloaded = false;
  for (auto& item : images) {
    const std::wstring& name = item.first;
    TImageInfo* entry = item.second.get();
    if (entry->madeByCode && !madeByCodeToo) continue;
    ImagePtr fresh = LoadForScale(
        name.c_str(), entry->resourceType.IsEmpty() ? nullptr : entry->resourceType.GetData(),
        entry->mask);
    if (!fresh) continue;  // the entry keeps its old picture
    // The record stays where it is, so pointers handed out earlier remain valid.
    if (entry->bitmap != nullptr) ::DeleteObject(entry->bitmap);
    entry->bitmap = fresh->bitmap;
    entry->width = fresh->width;
    entry->height = fresh->height;
    entry->hasAlpha = fresh->hasAlpha || alphaBackground;
    entry->scale = fresh->scale;
    entry->madeByCode = false;
    entry->scaledParts.Clear();
    fresh->bitmap = nullptr;
    reloaded = true;
  }
  return reloaded;
}

void CImageTable::SetScale(const CDpiScale& newScale) {
  if (newScale == scale) return;
  scale = newScale;
  for (auto& item : images) item.second->scaledParts.Clear();
  // A bitmap made by code has no file behind it that was drawn for the new scale.
  Reload(false);
}

}  // namespace SkinUI
