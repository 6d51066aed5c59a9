/*
 * Checks a hash map from wide strings to untyped pointers, with a chain of items in each bucket.
 * Enumeration order is the main tool: it runs from the last bucket to the first and along each
 * chain from its head, so a list of keys shows both where a key was hashed and how lookups
 * reordered its chain. Since Find moves its item to the head by default, the order of calls within
 * a test matters.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <vector>

#include "engine/core/StdStringPtrMap.h"

using SkinUI::CStdStringPtrMap;

namespace {

// Exposes the bucket count, which is otherwise invisible.
class MapProbe : public CStdStringPtrMap {
 public:
  using CStdStringPtrMap::CStdStringPtrMap;
  int Buckets() const { return bucketCount; }
};

// Makes a pointer value out of an integer. Nothing lives at that address, so the tests only store
// and compare it.
LPVOID P(INT_PTR value) { return reinterpret_cast<LPVOID>(value); }

// Stops at the first null key, which GetAt answers for an index past the last item. The keys are
// copied, so the list stays valid when the map changes afterwards.
std::vector<std::wstring> Keys(const CStdStringPtrMap& map) {
  std::vector<std::wstring> keys;
  for (int i = 0; map.GetAt(i) != nullptr; ++i) keys.push_back(map.GetAt(i));
  return keys;
}

using KeyList = std::vector<std::wstring>;

// With 16 buckets a one-character key c sits in bucket c % 16:
// "a" (97) and "q" (113) share bucket 1, "b" is in 2, "c" in 3, "p" (112) in 0.
class SmallMapTest : public ::testing::Test {
 protected:
  SmallMapTest() : map_(16) {}
  MapProbe map_;
};

TEST(StringPtrMapTest, BucketCountHasAFloorOf16) {
  EXPECT_EQ(83, MapProbe().Buckets());
  EXPECT_EQ(16, MapProbe(5).Buckets());
  EXPECT_EQ(16, MapProbe(-1).Buckets());
  EXPECT_EQ(17, MapProbe(17).Buckets());
}

TEST_F(SmallMapTest, EnumeratesBucketsFromLastToFirst) {
  // The insertion order fills buckets 0, 1, 2, 3, so the enumeration comes out exactly reversed.
  for (const wchar_t* key : {L"p", L"a", L"b", L"c"}) ASSERT_TRUE(map_.Insert(key, P(1)));
  EXPECT_EQ((KeyList{L"c", L"b", L"a", L"p"}), Keys(map_));
  EXPECT_EQ(nullptr, map_.GetAt(map_.GetSize()));
  EXPECT_EQ(nullptr, map_.GetAt(-1));
  EXPECT_STREQ(L"b", map_[1]);
}

TEST_F(SmallMapTest, FindMovesTheItemToTheHeadOfItsChain) {
  ASSERT_TRUE(map_.Insert(L"a", P(1)));
  ASSERT_TRUE(map_.Insert(L"q", P(2)));
  ASSERT_TRUE(map_.Insert(L"b", P(3)));
  // A new item becomes the head of its chain.
  EXPECT_EQ((KeyList{L"b", L"q", L"a"}), Keys(map_));
  // Passing false looks the item up without moving it, so the order stays the same.
  EXPECT_EQ(P(1), map_.Find(L"a", false));
  EXPECT_EQ((KeyList{L"b", L"q", L"a"}), Keys(map_));
  EXPECT_EQ(P(1), map_.Find(L"a"));
  EXPECT_EQ((KeyList{L"b", L"a", L"q"}), Keys(map_));
  EXPECT_EQ(P(1), map_.Find(L"a"));  // already the head
  EXPECT_EQ((KeyList{L"b", L"a", L"q"}), Keys(map_));
  // The links stay sound after the move: every key is still found, in either direction.
  EXPECT_EQ(P(2), map_.Find(L"q"));
  EXPECT_EQ((KeyList{L"b", L"q", L"a"}), Keys(map_));
  EXPECT_TRUE(map_.Remove(L"a"));
  EXPECT_EQ((KeyList{L"b", L"q"}), Keys(map_));
}

TEST_F(SmallMapTest, MoveFromTheMiddleOfALongChain) {
  // 97, 113, 129, 145: all in bucket 1.
  const wchar_t* keys[] = {L"a", L"q", L"\x81", L"\x91"};
  for (const wchar_t* key : keys) ASSERT_TRUE(map_.Insert(key, P(key[0])));
  EXPECT_EQ((KeyList{L"\x91", L"\x81", L"q", L"a"}), Keys(map_));
  // The item leaves from between two neighbours, which must then be linked to each other: "\x81"
  // is followed by "a" afterwards.
  EXPECT_EQ(P(L'q'), map_.Find(L"q"));
  EXPECT_EQ((KeyList{L"q", L"\x91", L"\x81", L"a"}), Keys(map_));
  EXPECT_TRUE(map_.Remove(L"\x81"));
  EXPECT_EQ((KeyList{L"q", L"\x91", L"a"}), Keys(map_));
  EXPECT_EQ(P(L'a'), map_.Find(L"a"));
  EXPECT_EQ((KeyList{L"a", L"q", L"\x91"}), Keys(map_));
  EXPECT_TRUE(map_.Remove(L"a"));
  EXPECT_TRUE(map_.Remove(L"\x91"));
  EXPECT_EQ((KeyList{L"q"}), Keys(map_));
  EXPECT_EQ(1, map_.GetSize());
}

TEST(StringPtrMapTest, HashTakesCharactersFromTheLast) {
  // "ab": 98 * 33 + 97 = 3331; "ba": 97 * 33 + 98 = 3299; "z": 122.
  CStdStringPtrMap map(4000);
  map.Insert(L"z", P(1));
  map.Insert(L"ba", P(2));
  map.Insert(L"ab", P(3));
  EXPECT_EQ((KeyList{L"ab", L"ba", L"z"}), Keys(map));
}

TEST(StringPtrMapTest, HashWrapsModulo2To32) {
  // Sixteen 'z's overflow 32 bits many times over; the reference uses 64-bit arithmetic.
  const std::wstring longKey(16, L'z');
  uint64_t h = 0;
  // Masking after each step gives the same result as unsigned 32-bit wrapping, and the product of
  // a 32-bit value and 33 cannot overflow 64 bits.
  for (size_t i = longKey.size(); i > 0; --i) h = (h * 33 + longKey[i - 1]) & 0xFFFFFFFFu;
  const int buckets = 1009;
  const int bucket = static_cast<int>(h % buckets);
  // A one-character key sits in the bucket of its code; put one on each side.
  ASSERT_GT(bucket, 0);
  ASSERT_LT(bucket, buckets - 1);
  const std::wstring before(1, static_cast<wchar_t>(bucket - 1));
  const std::wstring after(1, static_cast<wchar_t>(bucket + 1));
  CStdStringPtrMap map(buckets);
  map.Insert(before.c_str(), P(1));
  map.Insert(longKey.c_str(), P(2));
  map.Insert(after.c_str(), P(3));
  EXPECT_EQ((KeyList{after, longKey, before}), Keys(map));
}

TEST_F(SmallMapTest, InsertAndSetSemantics) {
  EXPECT_TRUE(map_.Insert(L"name", P(1)));
  EXPECT_FALSE(map_.Insert(L"name", P(2)));
  EXPECT_EQ(P(1), map_.Find(L"name"));

  // Set answers the value it replaced, or null when it added a new key.
  EXPECT_EQ(P(1), map_.Set(L"name", P(3)));
  EXPECT_EQ(1, map_.GetSize());
  EXPECT_EQ(P(3), map_.Find(L"name"));

  EXPECT_EQ(nullptr, map_.Set(L"other", P(4)));
  EXPECT_EQ(2, map_.GetSize());
  EXPECT_EQ(P(4), map_.Find(L"other"));

  // Keys are case-sensitive.
  EXPECT_EQ(nullptr, map_.Find(L"Name"));
  EXPECT_TRUE(map_.Insert(L"Name", P(5)));
  EXPECT_EQ(3, map_.GetSize());
}

TEST_F(SmallMapTest, SetReplacesANullValueInPlace) {
  EXPECT_TRUE(map_.Insert(L"a", nullptr));
  EXPECT_TRUE(map_.Insert(L"q", P(1)));
  // Null here is the old value, not the sign of a new key; only the size, still 2, shows that
  // nothing was added.
  EXPECT_EQ(nullptr, map_.Set(L"a", P(2)));
  EXPECT_EQ(2, map_.GetSize());
  EXPECT_EQ((KeyList{L"q", L"a"}), Keys(map_));  // Set does not move the item
  EXPECT_EQ(P(2), map_.Find(L"a"));
}

TEST_F(SmallMapTest, AKeyHoldingNullCountsAsAbsentForInsert) {
  EXPECT_TRUE(map_.Insert(L"k", nullptr));
  // Insert judges by the value found, not by the key, so a second item with the same key is added.
  // Removing the key takes out the newer one, and the older one with its null value remains.
  EXPECT_TRUE(map_.Insert(L"k", P(7)));
  EXPECT_EQ(2, map_.GetSize());
  EXPECT_EQ(P(7), map_.Find(L"k"));  // the newer item heads the chain
  EXPECT_TRUE(map_.Remove(L"k"));
  EXPECT_EQ(nullptr, map_.Find(L"k"));
  EXPECT_EQ(1, map_.GetSize());
}

TEST_F(SmallMapTest, RemoveAndRemoveAll) {
  EXPECT_FALSE(map_.Remove(L"a"));
  map_.Insert(L"a", P(1));
  map_.Insert(L"b", P(2));
  EXPECT_FALSE(map_.Remove(L"q"));  // same bucket as "a", absent
  EXPECT_TRUE(map_.Remove(L"a"));
  EXPECT_FALSE(map_.Remove(L"a"));
  EXPECT_EQ(1, map_.GetSize());
  map_.RemoveAll();
  EXPECT_EQ(0, map_.GetSize());
  // RemoveAll drops the items but keeps the buckets, so the map can be filled again at once.
  EXPECT_EQ(16, map_.Buckets());
  EXPECT_EQ(nullptr, map_.Find(L"b"));
  EXPECT_TRUE(map_.Insert(L"b", P(3)));
}

TEST_F(SmallMapTest, KeysAreOwnedCopies) {
  wchar_t key[] = L"abc";
  map_.Insert(key, P(1));
  key[0] = L'x';
  EXPECT_EQ(P(1), map_.Find(L"abc"));
  EXPECT_EQ(nullptr, map_.Find(key));
  const std::wstring longKey(200, L'k');
  map_.Insert(longKey.c_str(), P(2));
  EXPECT_EQ(P(2), map_.Find(longKey.c_str()));
}

TEST_F(SmallMapTest, WithoutBucketsNothingHappens) {
  map_.Insert(L"a", P(1));
  // Resizing discards the items. With no buckets there is no place to hash a key to, so each
  // operation has to check for that before dividing by the count.
  map_.Resize(0);
  EXPECT_EQ(0, map_.Buckets());
  EXPECT_EQ(0, map_.GetSize());
  EXPECT_EQ(nullptr, map_.Find(L"a"));
  EXPECT_FALSE(map_.Insert(L"a", P(1)));
  // With nowhere to store it, Set hands back the value it was given, unlike the null it answers
  // for a newly added key.
  EXPECT_EQ(P(5), map_.Set(L"a", P(5)));
  EXPECT_FALSE(map_.Remove(L"a"));
  EXPECT_EQ(nullptr, map_.GetAt(0));
  map_.RemoveAll();
  EXPECT_EQ(0, map_.GetSize());
  map_.Resize(-3);
  EXPECT_EQ(0, map_.Buckets());

  // Resize gives buckets back (without the constructor's floor) and an empty map.
  map_.Resize(5);
  EXPECT_EQ(5, map_.Buckets());
  EXPECT_TRUE(map_.Insert(L"a", P(1)));
  EXPECT_EQ(P(1), map_.Find(L"a"));
}

TEST_F(SmallMapTest, NullKeyIsTheEmptyKey) {
  EXPECT_TRUE(map_.Insert(nullptr, P(1)));
  EXPECT_EQ(P(1), map_.Find(L""));
  EXPECT_EQ(P(1), map_.Find(nullptr));
  EXPECT_TRUE(map_.Remove(nullptr));
  EXPECT_EQ(0, map_.GetSize());
}

// 500 items in 16 buckets make chains of about 31 on average, so finding and removing work at many
// positions within a chain.
TEST(StringPtrMapTest, ManyItemsInAFewBuckets) {
  CStdStringPtrMap map(16);
  for (int i = 0; i < 500; ++i) {
    // Adding 1 keeps the value for key 0 from being null, which would look like an absent key.
    ASSERT_TRUE(map.Insert(std::to_wstring(i).c_str(), P(i + 1)));
  }
  EXPECT_EQ(500, map.GetSize());
  EXPECT_EQ(500u, Keys(map).size());
  // Each lookup also moves its item, so the removals that follow run on thoroughly reordered
  // chains.
  for (int i = 499; i >= 0; --i) ASSERT_EQ(P(i + 1), map.Find(std::to_wstring(i).c_str()));
  for (int i = 0; i < 500; i += 2) ASSERT_TRUE(map.Remove(std::to_wstring(i).c_str()));
  EXPECT_EQ(250, map.GetSize());
  for (int i = 0; i < 500; ++i) {
    ASSERT_EQ(i % 2 ? P(i + 1) : nullptr, map.Find(std::to_wstring(i).c_str()));
  }
}

}  // namespace
