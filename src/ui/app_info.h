#pragma once

#include "zun_version.h"  // written by CMake from project(VERSION)

namespace zun {

// Who the program is to the desktop: its menu entry, icon and metadata carry
// the same id, so task bars can match the window to them.
inline constexpr char kAppName[] = "Zun Video Tools";
inline constexpr char kAppVersion[] = ZUN_VERSION;
inline constexpr char kDesktopId[] = "org.zunvideotools.ZunVideoTools";
inline constexpr char kOrganization[] = "Zun Video Tools";
inline constexpr char kOrganizationDomain[] = "zunvideotools.org";
inline constexpr char kExecutableName[] = "zun-video-tools";

}  // namespace zun
