// The paint manager's image table: pictures loaded once per window and kept under the
// name they were asked for (case-sensitive), plus the background-transparency flag that
// decides whether they are drawn blended.
#include <stdlib.h>

#include "engine/controls/ControlUI.h"
#include "engine/render/RenderEngine.h"
#include "engine/render/StringOrID.h"
#include "engine/window/PaintManagerLists.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

namespace {

bool StartsWithDigit(LPCWSTR text) { return text != NULL && text[0] >= L'0' && text[0] <= L'9'; }

// The resource id written at the start of a name such as "104" or "104.png".
STRINGorID LeadingResourceId(LPCWSTR text) {
  return STRINGorID(static_cast<UINT>(wcstoul(text, NULL, 10)));
}

TImageInfo* Lookup(const CStdStringPtrMap& table, LPCWSTR key) {
  return static_cast<TImageInfo*>(table.Find(key, false));
}

// Enters a new picture under `key`. A name already in the table keeps its entry: the new
// picture is released and the existing entry is answered, so that the caller never holds
// the picture that was just freed, and a caller that handed over a bitmap can rely on the
// table owning (or having freed) it whenever the answer is not null.
TImageInfo* Enter(CStdStringPtrMap& table, LPCWSTR key, TImageInfo* image) {
  if (TImageInfo* existing = Lookup(table, key)) {
    CRenderEngine::FreeImage(image);
    return existing;
  }
  if (!table.Insert(key, image)) {
    CRenderEngine::FreeImage(image);
    return NULL;
  }
  return image;
}

}  // namespace

TImageInfo* CPaintManagerUI::GetImage(LPCWSTR bitmap) {
  if (bitmap == NULL) return NULL;
  TImageInfo* image = static_cast<TImageInfo*>(imageTable.Find(bitmap));
  if (image == NULL && parentResource != NULL) return parentResource->GetImage(bitmap);
  return image;
}

TImageInfo* CPaintManagerUI::GetImageEx(LPCWSTR bitmap, LPCWSTR type, DWORD mask) {
  if (bitmap == NULL) return NULL;
  TImageInfo* image = static_cast<TImageInfo*>(imageTable.Find(bitmap));
  if (image == NULL) image = AddImage(bitmap, type, mask);
  return image;
}

TImageInfo* CPaintManagerUI::AddImage(LPCWSTR bitmap, LPCWSTR type, DWORD mask) {
  if (bitmap == NULL) return NULL;
  TImageInfo* image = NULL;
  if (type != NULL) {
    if (!StartsWithDigit(bitmap)) return NULL;
    image = CRenderEngine::LoadImage(LeadingResourceId(bitmap), type, mask);
  } else {
    image = CRenderEngine::LoadImage(bitmap, NULL, mask);
  }
  if (image == NULL) return NULL;
  if (alphaBackground) image->hasAlpha = true;
  if (type != NULL) image->resourceType = type;
  image->mask = mask;
  return Enter(imageTable, bitmap, image);
}

TImageInfo* CPaintManagerUI::AddImage(LPCWSTR bitmap, HBITMAP hBitmap, int iWidth, int iHeight,
                                      bool bAlpha) {
  if (bitmap == NULL || hBitmap == NULL || iWidth <= 0 || iHeight <= 0) return NULL;
  TImageInfo* image = new TImageInfo;
  image->bitmap = hBitmap;
  image->width = iWidth;
  image->height = iHeight;
  image->hasAlpha = bAlpha;
  return Enter(imageTable, bitmap, image);
}

bool CPaintManagerUI::RemoveImage(LPCWSTR bitmap) {
  TImageInfo* image = Lookup(imageTable, bitmap);
  if (image == NULL) return false;
  CRenderEngine::FreeImage(image);
  return imageTable.Remove(bitmap);
}

void CPaintManagerUI::RemoveAllImages() {
  ReleaseAllValues(imageTable, [](LPVOID image) {
    CRenderEngine::FreeImage(static_cast<TImageInfo*>(image));
  });
}

void CPaintManagerUI::ReloadAllImages() {
  bool reloaded = false;
  for (int i = 0; i < imageTable.GetSize(); ++i) {
    LPCWSTR key = imageTable.GetAt(i);
    TImageInfo* entry = Lookup(imageTable, key);
    if (entry == NULL) continue;
    TImageInfo* fresh = NULL;
    if (entry->resourceType.IsEmpty()) {
      fresh = CRenderEngine::LoadImage(key, NULL, entry->mask);
    } else if (StartsWithDigit(key)) {
      fresh = CRenderEngine::LoadImage(LeadingResourceId(key), entry->resourceType, entry->mask);
    }
    if (fresh == NULL) continue;  // the entry keeps its old picture
    // Records stay where they are, so pointers handed out earlier remain valid.
    if (entry->bitmap != NULL) ::DeleteObject(entry->bitmap);
    entry->bitmap = fresh->bitmap;
    entry->width = fresh->width;
    entry->height = fresh->height;
    entry->hasAlpha = fresh->hasAlpha || alphaBackground;
    fresh->bitmap = NULL;
    CRenderEngine::FreeImage(fresh);
    reloaded = true;
  }
  if (reloaded && root != NULL) root->Invalidate();
}

void CPaintManagerUI::SetBackgroundTransparent(bool bTrans) { alphaBackground = bTrans; }

bool CPaintManagerUI::IsAlphaBackground() const { return alphaBackground; }

}  // namespace SkinUI
