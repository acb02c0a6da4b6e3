// How the window renders, chosen here and nowhere else: the program, its
// tests and its benchmark all create their web views with these settings.
//
// The web view draws on the CPU (WebKit's hardware-acceleration policy
// "never"): the window looks the same, and WebKit's web process needs about
// 90 MB less than with GPU compositing. On a desktop with a GPU, scrolling
// and animating large pages cost more CPU time and WebGL is unavailable; the
// program uses neither much. GTK's OpenGL probe stays on: turning it off
// (GDK_GL=disable) made WebKit warn on every start and saved nothing
// measurable here.
#pragma once

#include <webkit2/webkit2.h>

namespace orv::shell {

// The settings every web view is created with (a new reference).
WebKitSettings* rendering_settings();

}  // namespace orv::shell
