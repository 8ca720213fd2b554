// The operating system as a report names it, with no machine or user name.
#pragma once

#include <string>

namespace platform {

// On Windows "Windows 10.0, build 19045.3803 (22H2)" from ntdll's
// RtlGetVersion, which reports the version as it is (GetVersionEx reports
// what the manifest declares), and the registry's update revision and
// release name where it has them; ", under Wine 8.0" under Wine. Elsewhere
// the kernel's name and release and the distribution's name, e.g.
// "Linux 6.1.0-18-amd64, Debian GNU/Linux 12 (bookworm)".
std::string SystemVersion();

}  // namespace platform
