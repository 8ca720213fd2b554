/*
 * Builds a one-line description of the operating system, in one of two variants chosen at compile
 * time. The Windows variant starts from ntdll's version numbers and appends the update revision,
 * release name and Wine version, each only if its lookup succeeds; without the version numbers it
 * returns a fixed text at once. The other variant joins uname's kernel name and release with the
 * distribution name read from os-release.
 */
#include "platform/systemVersion.h"

#if defined(_WIN32)
#include <windows.h>

#include "platform/wine.h"

namespace {

constexpr wchar_t kCurrentVersion[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion";

// Converts in two passes: the first call, given no buffer, only measures the UTF-8 size, and the
// second fills a string of that size. The explicit length keeps the terminator out of the result.
std::string Narrow(const std::wstring& text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                        nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), narrow.data(), bytes, nullptr,
                      nullptr);
  return narrow;
}

}  // namespace

std::string platform::SystemVersion() {
  using RtlGetVersion = LONG(WINAPI*)(RTL_OSVERSIONINFOW*);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto getVersion = ntdll ? reinterpret_cast<RtlGetVersion>(
                                      reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                                : nullptr;
  RTL_OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!getVersion || getVersion(&version) != 0) return "Windows, version unknown (RtlGetVersion failed)";
  std::string text = "Windows " + std::to_string(version.dwMajorVersion) + "." +
                     std::to_string(version.dwMinorVersion) + ", build " + std::to_string(version.dwBuildNumber);
  DWORD revision = 0, bytes = sizeof revision;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kCurrentVersion, L"UBR", RRF_RT_REG_DWORD, nullptr, &revision, &bytes) ==
      ERROR_SUCCESS)
    text += "." + std::to_string(revision);
  wchar_t release[64];
  // RegGetValueW overwrites bytes with the size it stored, 4 after the revision, so the full
  // buffer size must be set again.
  bytes = sizeof release;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kCurrentVersion, L"DisplayVersion", RRF_RT_REG_SZ, nullptr, release,
                   &bytes) == ERROR_SUCCESS &&
      release[0] != L'\0')
    text += " (" + Narrow(release) + ")";
  const std::string wine = WineVersion();
  if (!wine.empty()) text += ", under Wine " + wine;
  return text;
}
#else
#include <sys/utsname.h>

#include <fstream>

namespace {

// os-release's PRETTY_NAME, unquoted; empty where there is none.
std::string DistributionName() {
  // A file that cannot be opened yields no lines, so the loop moves on to the next path.
  for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream release(file);
    std::string line;
    while (std::getline(release, line)) {
      if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
      std::string value = line.substr(12);
      // The size check keeps a lone quote from counting as both ends.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      return value;
    }
  }
  return {};
}

}  // namespace

std::string platform::SystemVersion() {
  // The node name, the machine's, is left out.
  utsname names{};
  std::string text = uname(&names) == 0 ? std::string(names.sysname) + " " + names.release : "unknown kernel";
  const std::string distribution = DistributionName();
  if (!distribution.empty()) text += ", " + distribution;
  return text;
}
#endif
