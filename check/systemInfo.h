// What the report says of the machine beside the CPU (platform/cpuBrand.h).
#pragma once

#include <string>

namespace zelvikCheck {

// "Windows 10.0, build 19045.3803 (22H2)" from ntdll's RtlGetVersion, which
// reports the version as it is (GetVersionEx reports what the manifest
// declares), and the registry's update revision and release name where it
// has them; ", under Wine 8.0" under Wine.
std::string WindowsVersion();

}  // namespace zelvikCheck
