// The build machine's stamper: writes the default addresses into the client the build has
// just linked, in place, replacing any trailer it already has. It is built for the machine
// that runs the build (not for Windows) from the same trailer rules as the client and the
// operator's tool, so that there is one reader of PE files and one composer of trailers.
//
//     stamp-in-place <client.exe> <login-url> [<service-url>]
//
// Running it again on a stamped file gives the same file.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/TrailerStamp.h"

namespace {

std::wstring Widen(const char* text) {
  std::wstring wide;
  // Each byte as one character: bytes above 0x7F stay outside ASCII and are refused.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    wide.push_back(static_cast<wchar_t>(*p));
  }
  return wide;
}

std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (const wchar_t ch : text) narrow.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
  return narrow;
}

int Fail(const char* path, const std::string& why) {
  std::fprintf(stderr, "stamp-in-place: %s: %s\n", path, why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: stamp-in-place <client.exe> <login-url> [<service-url>]\n");
    return 2;
  }
  const char* path = argv[1];
  std::vector<std::wstring> addresses;
  for (int i = 2; i < argc; ++i) addresses.push_back(Widen(argv[i]));
  std::string trailer;
  std::wstring error;
  if (!ComposeTrailer(addresses, trailer, error)) return Fail(path, Narrow(error));

  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(path, "cannot be read");
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::string stamped;
  if (!ReplaceTrailer(image, trailer, stamped, error)) return Fail(path, Narrow(error));
  if (stamped == image) return 0;

  // Through a file beside it, so that a failed write never leaves half a client.
  const std::string temporary = std::string(path) + ".stamping";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(stamped.data(), static_cast<std::streamsize>(stamped.size()));
    if (!out.flush()) {
      std::remove(temporary.c_str());
      return Fail(path, "the stamped copy cannot be written");
    }
  }
  if (std::rename(temporary.c_str(), path) != 0) {
    std::remove(temporary.c_str());
    return Fail(path, "the stamped copy cannot replace the client");
  }
  return 0;
}
