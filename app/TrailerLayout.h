// Where a trailer lies in a PE executable and how much of it the client reads. Plain bytes
// in, no Windows calls: the client, the operator's stamping tool and the build machine's
// stamper share these rules.
#pragma once

#include <cstddef>
#include <cstdint>

// The client reads at most this many bytes of the trailer.
constexpr size_t kTrailerMaxBytes = 256;

// The file offset of the trailer, i.e. the first byte after the raw data of the sections,
// worked out from PE headers that start at `headers` and are `size` bytes long (a mapped
// image or the start of the file). Every read is checked against `size`; false when the
// bytes are not a PE executable (no "MZ", no "PE\0\0", section table outside `size`, no
// section with raw data) or the end does not fit in 32 bits; `problem`, when given, then
// names the reason in words.
bool FindTrailerOffset(const void* headers, size_t size, uint32_t& offset,
                       const wchar_t** problem = nullptr);

// Where the certificate table of a signed executable lies: the file offset and size of the
// security directory of the optional header (Authenticode signing appends the table after
// everything else, so after the trailer). False when the headers name none (size 0) or are
// not a PE executable; every read is checked against `size` as above.
bool FindCertificateTable(const void* headers, size_t size, uint32_t& offset, uint32_t& length);
