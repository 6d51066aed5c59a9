/*
 * Builds one mutated input from a seed and an index. Make copies a corpus entry, then has
 * MutateOnce draw a mutator by number, which edits the string in place. One CRandom is passed by
 * reference through the whole chain, so the number and order of draws are part of the result: an
 * added or dropped draw changes what every later step does for the same seed and index. The
 * mutators are const and hand on nothing but the string and the generator state.
 */
#include "fuzz/Mutator.h"

#include <algorithm>
#include <cstring>

namespace fuzz {

namespace {

// Values that sit at the edges of what a length, offset or count field can hold, and the
// edges of what signed and unsigned readers make of them.
const uint32_t kInterestingValues[] = {
    0,          1,          2,          3,          4,          7,          8,
    15,         16,         31,         32,         63,         64,         100,
    127,        128,        255,        256,        511,        512,        1000,
    1023,       1024,       4095,       4096,       16383,      16384,      32767,
    32768,      65534,      65535,      65536,      100000,     0x7FFFFF,   0xFFFFFF,
    0x1000000,  0x3FFFFFFF, 0x7FFFFFFE, 0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFFE,
    0xFFFFFFFF,
};

// The same as decimal text, for numbers written in markup and attribute values.
const char* const kInterestingNumbers[] = {
    "0",           "-0",          "1",           "-1",          "2",         "255",
    "256",         "-256",        "1000",        "30000",       "32767",     "32768",
    "-32768",      "65535",       "65536",       "1000000",     "16777216",  "2147483647",
    "-2147483647", "-2147483648", "2147483648",  "4294967295",  "4294967296", "-4294967296",
    "9223372036854775807",        "-9223372036854775808",       "99999999999999999999999",
    "+5",          "0x7fffffff",  "1e9",         "",
};

uint64_t Mix(uint64_t a, uint64_t b) {
  CRandom random(a * 0x9E3779B97F4A7C15ULL ^ (b + 0x632BE59BD9B4E019ULL));
  random.Next();
  return random.Next();
}

// Only the low `width` bytes are stored, so 256 put into a one-byte field writes 0. A field that
// does not fit in the data is skipped.
void PutValue(std::string& data, const TField& field, uint32_t value) {
  if (field.offset + field.width > data.size()) return;
  for (int i = 0; i < field.width; ++i) {
    // With width 2 and value 0x1234, big-endian shifts by 8 then 0 and writes 12 34; little-endian
    // shifts by 0 then 8 and writes 34 12.
    const int shift = 8 * (field.bigEndian ? field.width - 1 - i : i);
    data[field.offset + i] = static_cast<char>((value >> shift) & 0xFF);
  }
}

// Has no bounds check of its own: the caller must make sure that the field lies within the data.
uint32_t GetValue(const std::string& data, const TField& field) {
  uint32_t value = 0;
  for (int i = 0; i < field.width; ++i) {
    const int shift = 8 * (field.bigEndian ? field.width - 1 - i : i);
    // Without the cast to unsigned char, a byte such as 0x80 could sign-extend to 0xFFFFFF80 and
    // set all the bits above it.
    value |= static_cast<uint32_t>(static_cast<unsigned char>(data[field.offset + i])) << shift;
  }
  return value;
}

}  // namespace

uint64_t CRandom::Next() {
  uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// The corpus is held by reference and must outlive the mutator; the hints are copied.
CMutator::CMutator(const std::vector<std::string>& corpus, const TMutationHints& hints)
    : m_corpus(corpus), m_hints(hints) {}

// Needs a corpus that is not empty, as Below(0) answers 0 and there would be no entry 0; callers
// check first.
const std::string& CMutator::Pick(CRandom& random) const {
  return m_corpus[random.Below(m_corpus.size())];
}

// Applies 1 to 4 mutations, or 8 to 31 about one time in eight. With an empty corpus it starts
// from an empty string, which the inserting mutators can still grow.
std::string CMutator::Make(uint64_t runSeed, uint64_t index) const {
  CRandom random(Mix(runSeed, index));
  std::string data = m_corpus.empty() ? std::string() : Pick(random);
  // Mostly a few mutations, now and then a pile of them.
  const size_t count = random.OneIn(8) ? 8 + random.Below(24) : 1 + random.Below(4);
  for (size_t i = 0; i < count; ++i) {
    MutateOnce(data, random);
    // Cut after each step rather than once at the end, so that growth cannot compound over a long
    // pile of mutations.
    if (data.size() > m_hints.maxSize) data.resize(m_hints.maxSize);
  }
  return data;
}

// Bit flips and field edits have two chances in twelve, the rest one each. The bound must grow
// with any new case, or that case is never drawn.
void CMutator::MutateOnce(std::string& data, CRandom& random) const {
  switch (random.Below(12)) {
    case 0:
    case 1: FlipBit(data, random); break;
    case 2: SetByte(data, random); break;
    case 3: InsertBytes(data, random); break;
    case 4: InsertBlock(data, random); break;
    case 5: DeleteBlock(data, random); break;
    case 6: DuplicateBlock(data, random); break;
    case 7: Splice(data, random); break;
    case 8:
    case 9: InterestingField(data, random); break;
    case 10: InterestingNumberText(data, random); break;
    default: InsertToken(data, random); break;
  }
}

void CMutator::FlipBit(std::string& data, CRandom& random) const {
  if (data.empty()) return;
  data[random.Below(data.size())] ^= static_cast<char>(1u << random.Below(8));
}

void CMutator::SetByte(std::string& data, CRandom& random) const {
  if (data.empty()) return;
  static const unsigned char kBytes[] = {0x00, 0x01, 0x20, 0x7F, 0x80, 0xFF, '<', '>', '"',
                                         '&',  '\'', '/',  '=',  '\\', '|',  0xEF, 0xFE};
  const size_t at = random.Below(data.size());
  data[at] = random.OneIn(2) ? static_cast<char>(kBytes[random.Below(sizeof kBytes)])
                             : static_cast<char>(random.Next() & 0xFF);
}

void CMutator::InsertBytes(std::string& data, CRandom& random) const {
  const size_t at = random.Below(data.size() + 1);
  const size_t count = 1 + random.Below(16);
  std::string bytes(count, '\0');
  for (char& ch : bytes) ch = static_cast<char>(random.Next() & 0xFF);
  data.insert(at, bytes);
}

void CMutator::InsertBlock(std::string& data, CRandom& random) const {
  // `other` may be `data` itself, so the block is copied out before the insert changes the string.
  const std::string& other = random.OneIn(2) || m_corpus.empty() ? data : Pick(random);
  if (other.empty()) return;
  const size_t from = random.Below(other.size());
  const size_t length = 1 + random.Below(std::min<size_t>(other.size() - from, 256));
  const std::string block = other.substr(from, length);
  data.insert(random.Below(data.size() + 1), block);
}

void CMutator::DeleteBlock(std::string& data, CRandom& random) const {
  if (data.empty()) return;
  const size_t at = random.Below(data.size());
  // One time in eight the cut may reach to the end of the data; otherwise it takes at most 16
  // bytes. The limit is at least 1, as `at` lies inside the data.
  const size_t limit = random.OneIn(8) ? data.size() - at : std::min<size_t>(data.size() - at, 16);
  data.erase(at, 1 + random.Below(limit));
}

void CMutator::DuplicateBlock(std::string& data, CRandom& random) const {
  if (data.empty()) return;
  const size_t at = random.Below(data.size());
  const size_t length = 1 + random.Below(std::min<size_t>(data.size() - at, 64));
  const std::string block = data.substr(at, length);
  // Usually once or twice; sometimes very many times, which is how deep nesting and long
  // runs come about.
  const size_t times = random.OneIn(4) ? (size_t{1} << random.Below(13)) : 1 + random.Below(2);
  std::string repeated;
  // Copies stop at the size limit: with 536 bytes of room and a 64-byte block, eight fit (512) and
  // a ninth would not. The comparison keeps the subtraction from wrapping when the data is already
  // over the limit.
  const size_t room = m_hints.maxSize > data.size() ? m_hints.maxSize - data.size() : 0;
  for (size_t i = 0; i < times && repeated.size() + block.size() <= room; ++i) repeated += block;
  data.insert(at, repeated);
}

void CMutator::Splice(std::string& data, CRandom& random) const {
  if (m_corpus.empty()) return;
  const std::string& other = Pick(random);
  // Both cuts may fall at either end, so the result can be all of one input, both joined whole, or
  // nothing.
  const size_t keep = random.Below(data.size() + 1);
  const size_t from = random.Below(other.size() + 1);
  data = data.substr(0, keep) + other.substr(from);
}

void CMutator::InterestingField(std::string& data, CRandom& random) const {
  if (data.empty()) return;
  std::vector<TField> fields;
  // Fields are looked up anew each time, because earlier mutations may have moved or destroyed
  // them.
  if (m_hints.fields != nullptr) fields = m_hints.fields(data);
  TField field;
  if (!fields.empty()) {
    field = fields[random.Below(fields.size())];
  } else {
    static const int kWidths[] = {1, 2, 4};
    field.width = kWidths[random.Below(3)];
    // Keeps the subtraction below from wrapping on data shorter than the field.
    if (data.size() < static_cast<size_t>(field.width)) return;
    field.offset = random.Below(data.size() - field.width + 1);
    field.bigEndian = random.OneIn(2);
  }
  if (field.offset + field.width > data.size()) return;
  uint32_t value = 0;
  switch (random.Below(4)) {
    case 0:  // near the old value
      // Moves the old value by -16 to +16. Unsigned wrap is intended: 0 less 16 becomes
      // 0xFFFFFFF0, and PutValue keeps the bytes that fit.
      value = GetValue(data, field) + static_cast<uint32_t>(random.Below(33)) - 16;
      break;
    case 1:  // the size of the whole input, or about it
      value = static_cast<uint32_t>(data.size()) + static_cast<uint32_t>(random.Below(9)) - 4;
      break;
    default:
      value = kInterestingValues[random.Below(sizeof kInterestingValues / sizeof(uint32_t))];
      break;
  }
  PutValue(data, field, value);
}

void CMutator::InterestingNumberText(std::string& data, CRandom& random) const {
  // A run of decimal digits, found from a random place on, is replaced whole.
  if (data.empty()) return;
  const size_t start = random.Below(data.size());
  size_t at = start;
  while (at < data.size() && !(data[at] >= '0' && data[at] <= '9')) ++at;
  if (at == data.size()) return;
  size_t end = at;
  while (end < data.size() && data[end] >= '0' && data[end] <= '9') ++end;
  // Takes a minus sign along, so that replacing -42 with -1 does not leave --1.
  if (at > 0 && data[at - 1] == '-') --at;
  const char* number =
      kInterestingNumbers[random.Below(sizeof kInterestingNumbers / sizeof(const char*))];
  data.replace(at, end - at, number);
}

void CMutator::InsertToken(std::string& data, CRandom& random) const {
  if (m_hints.dictionary.empty()) {
    InsertBytes(data, random);
    return;
  }
  const std::string& token = m_hints.dictionary[random.Below(m_hints.dictionary.size())];
  const size_t at = random.Below(data.size() + 1);
  // Overwriting can still lengthen the data: a 4-byte token at offset 8 of 10 bytes replaces two
  // and leaves 12.
  if (random.OneIn(3) && at < data.size()) {
    // Overwrite instead of insert.
    data.replace(at, std::min(token.size(), data.size() - at), token);
  } else {
    data.insert(at, token);
  }
}

}  // namespace fuzz
