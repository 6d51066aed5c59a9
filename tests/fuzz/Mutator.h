// Coverage-blind mutation of fuzz inputs. Input number k of a run depends only on the run's
// seed, k and the corpus, so any input can be made again on its own (--emit) without
// running the ones before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// A small, fast generator (splitmix64): the same seed always gives the same numbers.
class CRandom {
 public:
  explicit CRandom(uint64_t seed) : m_state(seed) {}
  uint64_t Next();
  // Uniform in [0, bound); 0 when bound is 0.
  size_t Below(size_t bound) { return bound == 0 ? 0 : static_cast<size_t>(Next() % bound); }
  bool OneIn(size_t n) { return Below(n) == 0; }

 private:
  uint64_t m_state;
};

// A place in an input where a binary format keeps a length, an offset, a count or a size.
struct TField {
  size_t offset;
  int width;       // 1, 2 or 4 bytes
  bool bigEndian;  // PNG, JPEG and PSD fields are big-endian
};

typedef std::vector<TField> (*FieldFinder)(const std::string& input);

// What a target tells the mutator about its inputs.
struct TMutationHints {
  FieldFinder fields = nullptr;               // binary length and offset fields, if any
  std::vector<std::string> dictionary;        // tokens of the format worth inserting
  size_t maxSize = 64 * 1024;                 // inputs are cut to this length
};

class CMutator {
 public:
  CMutator(const std::vector<std::string>& corpus, const TMutationHints& hints);

  // Input number `index` of the run with seed `runSeed`: a corpus entry with one to eight
  // stacked mutations.
  std::string Make(uint64_t runSeed, uint64_t index) const;

 private:
  void MutateOnce(std::string& data, CRandom& random) const;
  void FlipBit(std::string& data, CRandom& random) const;
  void SetByte(std::string& data, CRandom& random) const;
  void InsertBytes(std::string& data, CRandom& random) const;
  void InsertBlock(std::string& data, CRandom& random) const;
  void DeleteBlock(std::string& data, CRandom& random) const;
  void DuplicateBlock(std::string& data, CRandom& random) const;
  void Splice(std::string& data, CRandom& random) const;
  void InterestingField(std::string& data, CRandom& random) const;
  void InterestingNumberText(std::string& data, CRandom& random) const;
  void InsertToken(std::string& data, CRandom& random) const;

  const std::string& Pick(CRandom& random) const;

  const std::vector<std::string>& m_corpus;
  TMutationHints m_hints;
};

}  // namespace fuzz
