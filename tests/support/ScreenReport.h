// What a test that reads the screen can say when the screen did not show what it awaited:
// the screen as the system sees it, the window at each point looked at, and the state of the
// calling thread's top-level windows. A failure then tells a grab outside the screen from a
// window lying over the test's own from a window of the test's that never showed.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testsupport {

// One line each: the virtual screen and its monitors; for each point (screen coordinates)
// the window there and the screen's pixel; each visible top-level window of this thread with
// its place, its show state and its layered and topmost styles.
std::string DescribeScreenAt(const std::vector<POINT>& points);

// A pixel value as the tests print it: "0x" and six hexadecimal digits, eight where it has
// alpha bits.
std::string HexColour(DWORD value);

}  // namespace testsupport
