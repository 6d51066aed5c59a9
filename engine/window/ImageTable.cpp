/*
 * Maps names to picture records that the table owns. Load and Add each build a record and hand it
 * to Enter, which settles duplicate names, while ReloadAll swaps new bitmaps into the existing
 * records, using the type and mask that Load stored in them.
 */
#include "engine/window/ImageTable.h"

#include <cwchar>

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

TImageInfo* CImageTable::Load(LPCWSTR name, LPCWSTR type, DWORD mask) {
  if (name == nullptr) return nullptr;
  ImagePtr image;
  if (type != nullptr) {
    // Without a leading digit wcstoul would yield 0, so "logo" with a type is refused, while
    // "104.png" loads resource 104.
    if (!StartsWithDigit(name)) return nullptr;
    image.reset(CRenderEngine::LoadImage(LeadingResourceId(name), type, mask));
  } else {
    image.reset(CRenderEngine::LoadImage(name, nullptr, mask));
  }
  if (!image) return nullptr;
  if (alphaBackground) image->hasAlpha = true;
  // ReloadAll reads this to choose between loading by resource number and by name.
  if (type != nullptr) image->resourceType = type;
  image->mask = mask;
  return Enter(name, std::move(image));
}

TImageInfo* CImageTable::Add(LPCWSTR name, HBITMAP bitmap, int width, int height, bool alpha) {
  // On this return the bitmap has not been taken over and still belongs to the caller.
  if (name == nullptr || bitmap == nullptr || width <= 0 || height <= 0) return nullptr;
  ImagePtr image(new TImageInfo);
  image->bitmap = bitmap;
  image->width = width;
  image->height = height;
  image->hasAlpha = alpha;
  return Enter(name, std::move(image));
}

bool CImageTable::Remove(LPCWSTR name) {
  return name != nullptr && images.erase(name) != 0;
}

void CImageTable::RemoveAll() { images.clear(); }

bool CImageTable::ReloadAll() {
  bool reloaded = false;
  for (auto& item : images) {
    const std::wstring& name = item.first;
    TImageInfo* entry = item.second.get();
    ImagePtr fresh;
    // Entries made by Add have no type either, so they are tried by name and keep their bitmap if
    // nothing loads.
    if (entry->resourceType.IsEmpty()) {
      fresh.reset(CRenderEngine::LoadImage(name.c_str(), nullptr, entry->mask));
    } else if (StartsWithDigit(name.c_str())) {
      fresh.reset(
          CRenderEngine::LoadImage(LeadingResourceId(name.c_str()), entry->resourceType, entry->mask));
    }
    if (!fresh) continue;  // the entry keeps its old picture
    // The record stays where it is, so pointers handed out earlier remain valid.
    if (entry->bitmap != nullptr) ::DeleteObject(entry->bitmap);
    entry->bitmap = fresh->bitmap;
    entry->width = fresh->width;
    entry->height = fresh->height;
    entry->hasAlpha = fresh->hasAlpha || alphaBackground;
    // The entry owns the bitmap now; without this, releasing `fresh` at the end of the pass would
    // free it.
    fresh->bitmap = nullptr;
    // One success is enough for true, even if other entries failed to load.
    reloaded = true;
  }
  return reloaded;
}

}  // namespace SkinUI
