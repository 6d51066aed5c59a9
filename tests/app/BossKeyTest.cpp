// The boss key as the configuration names it: what is read, what is refused and why, and how
// the key is written back for the player.
#include "app/BossKey.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BossKey, ReadsModifiersInAnyOrderAndCaseAndOneKey) {
  struct Case {
    const wchar_t* text;
    UINT modifiers;
    UINT key;
    const wchar_t* written;
  } cases[] = {
      {L"Ctrl+Alt+B", MOD_CONTROL | MOD_ALT, 'B', L"Ctrl+Alt+B"},
      {L"alt+ctrl+b", MOD_CONTROL | MOD_ALT, 'B', L"Ctrl+Alt+B"},
      {L" Ctrl + Shift + F9 ", MOD_CONTROL | MOD_SHIFT, VK_F9, L"Ctrl+Shift+F9"},
      {L"Alt+Win+0", MOD_ALT | MOD_WIN, '0', L"Alt+Win+0"},
      {L"Ctrl+F24", MOD_CONTROL, VK_F24, L"Ctrl+F24"},
      {L"ALT+F1", MOD_ALT, VK_F1, L"Alt+F1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + wcslen(c.text)));
    BossKey key = {};
    std::wstring problem = L"left over";
    ASSERT_TRUE(ParseBossKey(c.text, key, problem)) << std::string(problem.begin(), problem.end());
    EXPECT_TRUE(problem.empty());
    EXPECT_EQ(c.modifiers, key.modifiers);
    EXPECT_EQ(c.key, key.key);
    EXPECT_EQ(std::wstring(c.written), BossKeyText(key));
  }
  const BossKey standard = DefaultBossKey();
  EXPECT_EQ(std::wstring(L"Ctrl+Alt+B"), BossKeyText(standard));
}

TEST(BossKey, RefusesWhatIsNoKeyOrWouldTakeThePlayersTyping) {
  struct Case {
    const wchar_t* text;
    const wchar_t* says;
  } cases[] = {
      {L"", L"does not end in a key"},
      {L"B", L"needs Ctrl or Alt"},
      {L"Shift+B", L"needs Ctrl or Alt"},
      {L"Win+B", L"needs Ctrl or Alt"},
      {L"Ctrl+Alt", L"does not end in a key"},
      {L"Ctrl+Alt+", L"does not end in a key"},
      {L"Ctrl++B", L"is not a modifier"},
      {L"Control+B", L"\"CONTROL\" is not a modifier"},
      {L"Ctrl+Ctrl+B", L"names CTRL twice"},
      {L"Ctrl+Alt+BB", L"does not end in a key"},
      {L"Ctrl+F25", L"does not end in a key"},
      {L"Ctrl+F0", L"does not end in a key"},
      {L"Ctrl+F05", L"does not end in a key"},
      {L"Ctrl+\x00C4", L"does not end in a key"},
      {L"Ctrl+Alt+Shift+Win+Ctrl+Alt+Shift+Win+B", L"too many parts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + wcslen(c.text)));
    BossKey key = {7, 7};
    std::wstring problem;
    EXPECT_FALSE(ParseBossKey(c.text, key, problem));
    EXPECT_NE(std::wstring::npos, problem.find(c.says))
        << std::string(problem.begin(), problem.end());
    EXPECT_EQ(7u, key.modifiers) << "nothing is changed";
    EXPECT_EQ(7u, key.key) << "nothing is changed";
  }
}

}  // namespace
