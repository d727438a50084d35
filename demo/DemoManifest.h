// The 28 entries DATA.XBQ must hold, in the order the pack loads and checks
// them when the demo opens it.
#pragma once

#include <array>

namespace demo {

inline constexpr const char* kPackName = "DATA.XBQ";

inline constexpr std::array<const char*, 28> kPackManifest = {
    "Sor01.lwo",           "Sorvanel.lws",   "Mukke.it",     "Logo_Text.bmp", "Logo_Main.bmp",      "intro_one.mp3",
    "intro_two.mo3",       "greendirt.jpg",  "stein.jpg",    "steinchen.jpg", "sterne.jpg",         "nebel.jpg",
    "grotte.lws",          "sor_grotte.lwo", "wasser.jpg",   "sor02.lwo",     "sor02_2.lwo",        "sor03.lwo",
    "sorvanel_rocker.lws", "boden.jpg",      "plateb.jpg",   "kestra.jpg",    "detpartysucken.jpg", "rwyle.jpg",
    "pomba.jpg",           "mk.jpg",         "scroller.s3m", "vantle.it"};

}  // namespace demo
