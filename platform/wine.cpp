/*
 * Detects Wine through an export looked up in the already loaded ntdll, and lists the TrueType
 * files of Wine's font folder. The yes-or-no answer and the version text share that lookup, while
 * the font list depends on the WINEDATADIR variable alone. Builds for other systems return fixed
 * negative answers.
 */
#include "platform/wine.h"

#if defined(_WIN32)
#include <windows.h>

namespace {

using WineGetVersion = const char* (*)();

WineGetVersion WineGetVersionOfNtdll() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll ? reinterpret_cast<WineGetVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")))
               : nullptr;
}

}  // namespace

bool platform::UnderWine() { return WineGetVersionOfNtdll() != nullptr; }

std::string platform::WineVersion() {
  const WineGetVersion version = WineGetVersionOfNtdll();
  const char* text = version ? version() : nullptr;
  return text ? text : "";
}

std::vector<std::wstring> platform::WineFontFiles() {
  std::vector<std::wstring> files;
  wchar_t dataFolder[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"WINEDATADIR", dataFolder, MAX_PATH);
  // Zero means unset or empty; a value too long for the buffer returns the size it needs, so
  // dataFolder holds a usable path only below MAX_PATH.
  if (length == 0 || length >= MAX_PATH) return files;
  std::wstring folder(dataFolder, length);
  // An NT path; the Win32 form drops the \??\ prefix.
  if (folder.rfind(L"\\??\\", 0) == 0) folder.erase(0, 4);
  folder += L"\\fonts\\";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"*.ttf").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(folder + found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return files;
}
#else
bool platform::UnderWine() { return false; }

std::string platform::WineVersion() { return {}; }

std::vector<std::wstring> platform::WineFontFiles() { return {}; }
#endif
