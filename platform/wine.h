// Wine as the program sees it: whether it runs under Wine, and the font files
// Wine ships for Windows programs (Tahoma among them), which Wine 8 lists
// nowhere a Windows program looks for fonts (see app/underWine.h).
#pragma once

#include <string>
#include <vector>

namespace platform {

// Whether the program runs under Wine, whose ntdll exports wine_get_version:
// false on Windows and on Linux.
bool UnderWine();

// The version wine_get_version gives, e.g. "8.0"; empty where UnderWine() is
// false.
std::string WineVersion();

// The TrueType files of Wine's own font folder, the "fonts" folder of the
// data folder Wine names to every process it starts (WINEDATADIR, a path
// such as \??\Z:\usr\share\wine), as Windows paths. None on Linux, on
// Windows, or when the folder holds none.
std::vector<std::wstring> WineFontFiles();

}  // namespace platform
