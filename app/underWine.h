// What start-up does under Wine so that the window looks as on Windows.
//
// Wine's GDI and DirectWrite leave the text of line edits undrawn in Qt's
// native font engines, so under Wine the program asks for Qt's FreeType
// engine. That engine registers a family only when the registry's list of
// font files (HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts)
// names its file, and it does not follow the registry's font substitutes.
// Wine 8 lists there the Linux system's fonts but not its own (Tahoma, in
// Wine's data folder, not copied to C:\windows\Fonts): the program adds
// Wine's font files itself, and the substitute Windows gives the default
// font ("MS Shell Dlg" is Tahoma).
#pragma once

#include <optional>
#include <string>

namespace zelvik {

// The platform Qt is to start with, for QT_QPA_PLATFORM, given whether the
// program runs under Wine and the platform the user set there (empty: none).
// Under Wine the windows platform with Qt's FreeType font engine, when the
// user named no platform or named the windows platform without a font engine
// (then with the user's options kept). Nothing (the user's choice stands) in
// every other case: not under Wine, another platform, a list of platforms, a
// font engine of the user's. A -platform argument overrides it in Qt.
std::optional<std::string> PlatformUnderWine(bool underWine, const std::string& userPlatform);

// Adds Wine's own font files as application fonts, and the substitute the
// registry names for the application's default font family. Needs the
// application; does nothing where Wine's font folder is unknown (Linux,
// Windows).
void AddWineFonts();

}  // namespace zelvik
