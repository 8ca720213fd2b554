/*
 * Puts together one line of text on the Windows version from ntdll, the registry and the Wine
 * query. The ntdll call is the only required source: without it the function gives up, while the
 * other parts are appended only where they are found.
 */
#include "check/systemInfo.h"

#include <windows.h>

#include <QSettings>
#include <QString>

#include "platform/wine.h"

std::string zelvikCheck::WindowsVersion() {
  using RtlGetVersion = LONG(WINAPI*)(RTL_OSVERSIONINFOW*);
  // ntdll is mapped into every Windows process, so its handle is looked up without loading it and
  // needs no release.
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto getVersion = ntdll ? reinterpret_cast<RtlGetVersion>(
                                      reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                                : nullptr;
  RTL_OSVERSIONINFOW version{};
  // The size has to be set before the call, which expects it filled in.
  version.dwOSVersionInfoSize = sizeof version;
  if (!getVersion || getVersion(&version) != 0) return "unknown (RtlGetVersion failed)";
  std::string text = "Windows " + std::to_string(version.dwMajorVersion) + "." +
                     std::to_string(version.dwMinorVersion) + ", build " + std::to_string(version.dwBuildNumber);
  const QSettings current(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion"),
                          QSettings::NativeFormat);
  bool hasRevision = false;
  // The flag, not the number, tells whether the value exists, so a revision of 0 is still shown.
  const uint revision = current.value(QStringLiteral("UBR")).toUInt(&hasRevision);
  if (hasRevision) text += "." + std::to_string(revision);
  const QString release = current.value(QStringLiteral("DisplayVersion")).toString();
  if (!release.isEmpty()) text += " (" + release.toStdString() + ")";
  const std::string wine = platform::WineVersion();
  if (!wine.empty()) text += ", under Wine " + wine;
  return text;
}
