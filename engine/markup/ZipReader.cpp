#include "engine/markup/ZipReader.h"

#include <cstring>
#include <cwchar>

#include "engine/core/LittleEndian.h"
#include "engine/markup/Crc32.h"

namespace SkinUI {

namespace {

const DWORD kEndSignature = 0x06054b50;
const DWORD kCentralSignature = 0x02014b50;
const DWORD kLocalSignature = 0x04034b50;
const DWORD kEndRecordSize = 22;
const DWORD kCentralHeaderSize = 46;
const DWORD kLocalHeaderSize = 30;
const ULONGLONG kMaxCommentLength = 0xFFFF;
// The end record is looked for in windows this large, each overlapping the next by the
// signature's length so that a signature split between two reads is still seen.
const DWORD kScanWindow = 1024;
const DWORD kSignatureLength = 4;
// No single read from the source is larger than this.
const DWORD kBlockSize = 16384;
// Wanted names of this many characters or more are never found.
const size_t kMaxWantedName = 256;

const WORD kFlagEncrypted = 0x0001;
const WORD kFlagDataDescriptor = 0x0008;
const WORD kMethodStored = 0;
const WORD kMethodDeflated = 8;
const WORD kExtraUnixTimes = 0x5455;  // "UT"

FILETIME DosTimeToFileTime(WORD dosDate, WORD dosTime) {
  // DOS times are local; FILETIMEs are UTC.
  FILETIME local = {};
  FILETIME utc = {};
  if (!::DosDateTimeToFileTime(dosDate, dosTime, &local) || !::LocalFileTimeToFileTime(&local, &utc)) {
    FILETIME none = {};
    return none;
  }
  return utc;
}

FILETIME UnixTimeToFileTime(LONG seconds) {
  const LONGLONG kEpochOffset = 116444736000000000LL;  // 1601-01-01 to 1970-01-01 in 100 ns
  ULARGE_INTEGER value;
  value.QuadPart = static_cast<ULONGLONG>(static_cast<LONGLONG>(seconds) * 10000000LL + kEpochOffset);
  FILETIME result;
  result.dwLowDateTime = value.LowPart;
  result.dwHighDateTime = value.HighPart;
  return result;
}

// Unix hosts keep the stat mode in the upper half of the external attributes; the others
// keep MS-DOS attribute bits in the low byte.
DWORD AttributesOf(WORD versionMadeBy, DWORD external, const std::string& name) {
  const int kHostUnix = 3;
  const int kHostDarwin = 19;
  const int host = versionMadeBy >> 8;
  bool directory = !name.empty() && name[name.size() - 1] == '/';
  bool readOnly = false;
  bool hidden = false;
  bool archive = false;
  if (host == kHostUnix || host == kHostDarwin) {
    const DWORD mode = external >> 16;
    if ((mode & 0170000) == 0040000 || (external & FILE_ATTRIBUTE_DIRECTORY)) directory = true;
    if (mode != 0 && (mode & 0200) == 0) readOnly = true;
  } else {
    directory = directory || (external & FILE_ATTRIBUTE_DIRECTORY) != 0;
    readOnly = (external & FILE_ATTRIBUTE_READONLY) != 0;
    hidden = (external & FILE_ATTRIBUTE_HIDDEN) != 0;
    archive = (external & FILE_ATTRIBUTE_ARCHIVE) != 0;
  }
  DWORD attributes = 0;
  if (directory) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (readOnly) attributes |= FILE_ATTRIBUTE_READONLY;
  if (hidden) attributes |= FILE_ATTRIBUTE_HIDDEN;
  if (archive) attributes |= FILE_ATTRIBUTE_ARCHIVE;
  return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// Times from a "UT" block of a local extra field: a flag byte, then the modification,
// access and creation times whose flags are set, as far as the block holds them.
void ApplyUnixTimes(const BYTE* extra, DWORD length, ZipArchiveEntry* entry) {
  DWORD at = 0;
  while (length - at >= 4) {
    const WORD id = ReadLe16(extra + at);
    const DWORD size = ReadLe16(extra + at + 2);
    at += 4;
    if (size > length - at) return;
    if (id == kExtraUnixTimes && size >= 1) {
      const BYTE* block = extra + at;
      const BYTE flags = block[0];
      FILETIME* times[3] = {&entry->modificationTime, &entry->accessTime, &entry->creationTime};
      DWORD offset = 1;
      for (int i = 0; i < 3; ++i) {
        if ((flags & (1 << i)) == 0) continue;
        if (size - offset < 4) break;
        *times[i] = UnixTimeToFileTime(static_cast<LONG>(ReadLe32(block + offset)));
        offset += 4;
      }
      return;
    }
    at += size;
  }
}

bool NameEquals(const std::string& stored, const std::string& wanted, bool ignoreCase) {
  if (stored.size() != wanted.size()) return false;
  for (size_t i = 0; i < stored.size(); ++i) {
    BYTE a = static_cast<BYTE>(stored[i]);
    BYTE b = static_cast<BYTE>(wanted[i]);
    if (ignoreCase) {
      if (a >= 'a' && a <= 'z') a = static_cast<BYTE>(a - 'a' + 'A');
      if (b >= 'a' && b <= 'z') b = static_cast<BYTE>(b - 'a' + 'A');
    }
    if (a != b) return false;
  }
  return true;
}

}  // namespace

CZipReader::CZipReader()
    : sourceKind(0),
      file(INVALID_HANDLE_VALUE),
      memory(nullptr),
      sourceSize(0),
      prefixLength(0),
      describedIndex(-1),
      described(),
      convertedValid(false),
      convertedDate(0),
      convertedTime(0),
      converted(),
      openIndex(-1),
      dataPosition(0),
      compressedLeft(0),
      uncompressedLeft(0),
      crc(0),
      inflating(false),
      stream() {}

CZipReader::~CZipReader() { Close(); }

int CZipReader::GetEntryCount() const { return static_cast<int>(entries.size()); }

ZIPRESULT CZipReader::Open(void* source, DWORD length, DWORD kind) {
  if (sourceKind != 0) return ZIP_ALREADY_OPEN;
  if (source == nullptr) return ZIP_ARGS;
  switch (kind) {
    case ZIP_SOURCE_HANDLE: {
      HANDLE process = ::GetCurrentProcess();
      if (!::DuplicateHandle(process, static_cast<HANDLE>(source), process, &file, 0, FALSE,
                             DUPLICATE_SAME_ACCESS)) {
        file = INVALID_HANDLE_VALUE;
        return ZIP_DUPLICATE_FAILED;
      }
      break;
    }
    case ZIP_SOURCE_FILE:
      file = ::CreateFileW(static_cast<LPCWSTR>(source), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE) return ZIP_NOFILE;
      break;
    case ZIP_SOURCE_MEMORY:
      memory = static_cast<const BYTE*>(source);
      sourceSize = length;
      break;
    default:
      return ZIP_ARGS;
  }
  sourceKind = kind;
  if (file != INVALID_HANDLE_VALUE) {
    LARGE_INTEGER size;
    if (::GetFileType(file) != FILE_TYPE_DISK) {
      Close();
      return ZIP_SEEK_FAILED;
    }
    if (!::GetFileSizeEx(file, &size) || size.QuadPart < 0) {
      Close();
      return ZIP_READ_FAILED;
    }
    sourceSize = static_cast<ULONGLONG>(size.QuadPart);
  }
  const ZIPRESULT result = ReadCentralDirectory();
  if (result != ZIP_OK) Close();
  return result;
}

void CZipReader::Close() {
  CloseEntry();
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  file = INVALID_HANDLE_VALUE;
  memory = nullptr;
  sourceKind = 0;
  sourceSize = 0;
  prefixLength = 0;
  entries.clear();
  describedIndex = -1;
  convertedValid = false;
}

bool CZipReader::ReadAt(ULONGLONG position, void* buffer, DWORD length) {
  if (position > sourceSize || length > sourceSize - position) return false;
  BYTE* out = static_cast<BYTE*>(buffer);
  if (memory != nullptr) {
    if (length > 0) memcpy(out, memory + position, length);
    return true;
  }
  while (length > 0) {
    const DWORD chunk = length < kBlockSize ? length : kBlockSize;
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD got = 0;
    if (!::ReadFile(file, out, chunk, &got, &at) || got != chunk) return false;
    out += chunk;
    position += chunk;
    length -= chunk;
  }
  return true;
}

bool CZipReader::FindEndOfCentralDirectory(ULONGLONG* position) {
  if (sourceSize < kEndRecordSize) return false;
  const ULONGLONG span = kMaxCommentLength + kEndRecordSize;
  const ULONGLONG lowest = sourceSize > span ? sourceSize - span : 0;
  BYTE window[kScanWindow + kSignatureLength];
  ULONGLONG windowEnd = sourceSize;
  for (;;) {
    const ULONGLONG windowStart =
        windowEnd - lowest > sizeof window ? windowEnd - sizeof window : lowest;
    const DWORD length = static_cast<DWORD>(windowEnd - windowStart);
    if (!ReadAt(windowStart, window, length)) return false;
    for (DWORD i = length >= kSignatureLength ? length - kSignatureLength + 1 : 0; i-- > 0;) {
      const ULONGLONG candidate = windowStart + i;
      // A signature too close to the end to be followed by a whole record is not one.
      if (ReadLe32(window + i) == kEndSignature && sourceSize - candidate >= kEndRecordSize) {
        *position = candidate;
        return true;
      }
    }
    if (windowStart == lowest) return false;
    windowEnd = windowStart + kSignatureLength;
  }
}

ZIPRESULT CZipReader::ReadCentralDirectory() {
  ULONGLONG endPosition = 0;
  if (!FindEndOfCentralDirectory(&endPosition)) return ZIP_CORRUPT;
  BYTE record[kEndRecordSize];
  if (!ReadAt(endPosition, record, sizeof record)) return ZIP_READ_FAILED;
  const WORD disk = ReadLe16(record + 4);
  const WORD directoryDisk = ReadLe16(record + 6);
  const WORD entriesOnDisk = ReadLe16(record + 8);
  const WORD entriesTotal = ReadLe16(record + 10);
  const DWORD directorySize = ReadLe32(record + 12);
  const DWORD directoryOffset = ReadLe32(record + 16);
  if (disk != 0 || directoryDisk != 0 || entriesOnDisk != entriesTotal) return ZIP_CORRUPT;
  const ULONGLONG directoryEnd = static_cast<ULONGLONG>(directoryOffset) + directorySize;
  if (endPosition < directoryEnd) return ZIP_CORRUPT;
  prefixLength = endPosition - directoryEnd;

  std::vector<BYTE> directory(directorySize);
  if (!ReadAt(endPosition - directorySize, directory.data(), directorySize)) return ZIP_READ_FAILED;

  // Entries are taken up to the first header that is damaged or does not fit; the ones
  // before it stay readable.
  entries.reserve(entriesTotal);
  DWORD at = 0;
  for (WORD i = 0; i < entriesTotal; ++i) {
    if (directorySize - at < kCentralHeaderSize) break;
    const BYTE* header = directory.data() + at;
    if (ReadLe32(header) != kCentralSignature) break;
    const DWORD nameLength = ReadLe16(header + 28);
    const DWORD headerLength =
        kCentralHeaderSize + nameLength + ReadLe16(header + 30) + ReadLe16(header + 32);
    if (directorySize - at < headerLength) break;
    CentralEntry entry;
    entry.versionMadeBy = ReadLe16(header + 4);
    entry.flags = ReadLe16(header + 8);
    entry.method = ReadLe16(header + 10);
    entry.dosTime = ReadLe16(header + 12);
    entry.dosDate = ReadLe16(header + 14);
    entry.crc = ReadLe32(header + 16);
    entry.compressedSize = ReadLe32(header + 20);
    entry.uncompressedSize = ReadLe32(header + 24);
    entry.externalAttributes = ReadLe32(header + 38);
    entry.localHeaderOffset = ReadLe32(header + 42);
    entry.name.assign(reinterpret_cast<const char*>(header + kCentralHeaderSize), nameLength);
    entries.push_back(entry);
    at += headerLength;
  }
  if (entriesTotal > 0 && entries.empty()) return ZIP_CORRUPT;
  return ZIP_OK;
}

bool CZipReader::ReadLocalHeader(const CentralEntry& entry, LocalHeader* header) {
  const ULONGLONG position = prefixLength + entry.localHeaderOffset;
  BYTE bytes[kLocalHeaderSize];
  if (!ReadAt(position, bytes, sizeof bytes) || ReadLe32(bytes) != kLocalSignature) return false;
  header->flags = ReadLe16(bytes + 6);
  header->method = ReadLe16(bytes + 8);
  header->crc = ReadLe32(bytes + 14);
  header->compressedSize = ReadLe32(bytes + 18);
  header->uncompressedSize = ReadLe32(bytes + 22);
  header->nameLength = ReadLe16(bytes + 26);
  header->extraLength = ReadLe16(bytes + 28);
  header->extraPosition = position + kLocalHeaderSize + header->nameLength;
  header->dataPosition = header->extraPosition + header->extraLength;
  return header->dataPosition <= sourceSize;
}

ZIPRESULT CZipReader::Find(LPCWSTR name, bool ignoreCase, int* index, ZipArchiveEntry* entry) {
  if (name == nullptr) return ZIP_ARGS;
  const size_t length = wcsnlen(name, kMaxWantedName);
  std::string wanted;
  if (length < kMaxWantedName && length > 0) {
    // Separators are turned in the wide text: in a double-byte code page a trail byte
    // may have the value of a back slash.
    WCHAR slashed[kMaxWantedName];
    for (size_t i = 0; i < length; ++i) slashed[i] = name[i] == L'\\' ? L'/' : name[i];
    char bytes[kMaxWantedName * 4];
    const int converted = ::WideCharToMultiByte(CP_ACP, 0, slashed, static_cast<int>(length),
                                                bytes, sizeof bytes, nullptr, nullptr);
    wanted.assign(bytes, converted > 0 ? converted : 0);
  }
  if (length < kMaxWantedName && (length == 0 || !wanted.empty())) {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (!NameEquals(entries[i].name, wanted, ignoreCase)) continue;
      // An entry found is read from its start: without this, finding and reading the same
      // entry a second time through a held archive would deliver nothing.
      CloseEntry();
      if (index != nullptr) *index = static_cast<int>(i);
      if (entry != nullptr) Describe(static_cast<int>(i), entry);
      return ZIP_OK;
    }
  }
  if (index != nullptr) *index = -1;
  return ZIP_NOT_FOUND;
}

ZIPRESULT CZipReader::GetEntry(int index, ZipArchiveEntry* entry) {
  if (entry == nullptr || index < 0 || index >= GetEntryCount()) return ZIP_ARGS;
  Describe(index, entry);
  return ZIP_OK;
}

FILETIME CZipReader::ModificationTime(WORD dosDate, WORD dosTime) {
  if (!convertedValid || convertedDate != dosDate || convertedTime != dosTime) {
    converted = DosTimeToFileTime(dosDate, dosTime);
    convertedDate = dosDate;
    convertedTime = dosTime;
    convertedValid = true;
  }
  return converted;
}

void CZipReader::Describe(int index, ZipArchiveEntry* entry) {
  if (index == describedIndex) {
    *entry = described;
    return;
  }
  const CentralEntry& central = entries[index];
  ZipArchiveEntry result = {};
  result.index = index;
  const size_t nameBytes = central.name.size();
  size_t ascii = 0;
  while (ascii < nameBytes && static_cast<BYTE>(central.name[ascii]) < 0x80) ++ascii;
  if (ascii == nameBytes && nameBytes < MAX_PATH) {
    // Every ANSI code page reads ASCII as ASCII: the names of skins need no conversion.
    for (size_t i = 0; i < nameBytes; ++i) result.name[i] = static_cast<BYTE>(central.name[i]);
    result.name[nameBytes] = L'\0';
  } else if (!central.name.empty()) {
    const int nameLength = static_cast<int>(central.name.size());
    const int needed =
        ::MultiByteToWideChar(CP_ACP, 0, central.name.data(), nameLength, nullptr, 0);
    if (needed > 0) {
      // Longer names are cut to what the record holds.
      std::wstring wide(static_cast<size_t>(needed), L'\0');
      ::MultiByteToWideChar(CP_ACP, 0, central.name.data(), nameLength, &wide[0], needed);
      const size_t kept = wide.size() < MAX_PATH - 1 ? wide.size() : MAX_PATH - 1;
      wmemcpy(result.name, wide.data(), kept);
      result.name[kept] = L'\0';
    }
  }
  result.attributes = AttributesOf(central.versionMadeBy, central.externalAttributes, central.name);
  result.modificationTime = ModificationTime(central.dosDate, central.dosTime);
  result.accessTime = result.modificationTime;
  result.creationTime = result.modificationTime;
  LocalHeader local;
  if (ReadLocalHeader(central, &local) && local.extraLength > 0) {
    // Info-ZIP's extra fields are a few dozen bytes; longer ones are read into the heap.
    BYTE small[64];
    std::vector<BYTE> large;
    BYTE* extra = small;
    if (local.extraLength > sizeof small) {
      large.resize(local.extraLength);
      extra = large.data();
    }
    if (ReadAt(local.extraPosition, extra, local.extraLength)) {
      ApplyUnixTimes(extra, local.extraLength, &result);
    }
  }
  result.compressedSize = central.compressedSize;
  result.uncompressedSize = central.uncompressedSize;
  described = result;
  describedIndex = index;
  *entry = result;
}

bool CZipReader::OpenEntry(int index) {
  const CentralEntry& central = entries[index];
  if ((central.flags & kFlagEncrypted) != 0) return false;
  if (central.method != kMethodStored && central.method != kMethodDeflated) return false;
  LocalHeader local;
  if (!ReadLocalHeader(central, &local)) return false;
  if (local.method != central.method || local.nameLength != central.name.size()) return false;
  if ((local.flags & kFlagDataDescriptor) == 0 &&
      (local.crc != central.crc || local.compressedSize != central.compressedSize ||
       local.uncompressedSize != central.uncompressedSize)) {
    return false;
  }
  if (central.compressedSize > sourceSize - local.dataPosition) return false;
  if (central.method == kMethodStored && central.compressedSize != central.uncompressedSize) {
    return false;
  }
  if (central.method == kMethodDeflated) {
    if (memory == nullptr) input.resize(kBlockSize);
    stream = z_stream();
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    inflating = true;
  }
  openIndex = index;
  dataPosition = local.dataPosition;
  compressedLeft = central.compressedSize;
  uncompressedLeft = central.uncompressedSize;
  crc = 0;
  return true;
}

void CZipReader::CloseEntry() {
  if (inflating) inflateEnd(&stream);
  inflating = false;
  openIndex = -1;
}

bool CZipReader::ReadStored(BYTE* destination, DWORD length) {
  if (!ReadAt(dataPosition, destination, length)) return false;
  dataPosition += length;
  compressedLeft -= length;
  return true;
}

bool CZipReader::ReadDeflated(BYTE* destination, DWORD length) {
  stream.next_out = destination;
  stream.avail_out = length;
  while (stream.avail_out > 0) {
    if (stream.avail_in == 0 && compressedLeft > 0) {
      DWORD chunk = compressedLeft < kBlockSize ? compressedLeft : kBlockSize;
      if (memory != nullptr) {
        // OpenEntry checked that the whole compressed range lies inside the block. It is
        // handed over whole: inflate can then finish in one call when the caller wants the
        // whole entry (see below), where pieces would each end with a copy into its window.
        chunk = compressedLeft;
        stream.next_in = const_cast<Bytef*>(memory + dataPosition);
      } else {
        if (!ReadAt(dataPosition, input.data(), chunk)) return false;
        stream.next_in = input.data();
      }
      stream.avail_in = chunk;
      dataPosition += chunk;
      compressedLeft -= chunk;
    }
    // When all that is left of the entry goes into this buffer from input already given,
    // inflate is told so: it then writes straight into the buffer without also keeping a
    // copy of the last 32 KiB for later calls, which costs as much as the rest for skin files.
    const bool last = compressedLeft == 0 && length == uncompressedLeft;
    const int result = inflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    // A stream that ends before the size the directory gives is damaged.
    if (result == Z_STREAM_END) return stream.avail_out == 0;
    // Told to finish, inflate reports a full buffer before the stream's end as an error;
    // the entry's size has been delivered all the same, as when it is not told.
    if (last && result == Z_BUF_ERROR && stream.avail_out == 0) return true;
    if (result != Z_OK) return false;
  }
  return true;
}

ZIPRESULT CZipReader::Extract(int index, void* destination, DWORD length, DWORD kind) {
  if (kind != ZIP_SOURCE_MEMORY || destination == nullptr) return ZIP_ARGS;
  if (index < 0 || index >= GetEntryCount()) return ZIP_ARGS;
  if (index != openIndex) {
    CloseEntry();
    if (!OpenEntry(index)) {
      CloseEntry();
      return ZIP_ENTRY_FAILED;
    }
  }
  const DWORD wanted = length < uncompressedLeft ? length : uncompressedLeft;
  BYTE* out = static_cast<BYTE*>(destination);
  if (wanted > 0 && !(inflating ? ReadDeflated(out, wanted) : ReadStored(out, wanted))) {
    CloseEntry();
    return ZIP_ENTRY_FAILED;
  }
  crc = Crc32(crc, out, wanted);
  uncompressedLeft -= wanted;
  // Once the whole entry has been delivered its checksum must match; damaged data is not
  // handed out as a success. (A later call that finds nothing left repeats the test with
  // the same checksum and the same answer.)
  if (uncompressedLeft == 0 && crc != entries[index].crc) {
    CloseEntry();
    return ZIP_ENTRY_FAILED;
  }
  if (wanted > 0) return ZIP_MORE;
  CloseEntry();
  return ZIP_OK;
}

}  // namespace SkinUI
