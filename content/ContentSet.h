// The demo's content set: the 28 pack entries in manifest order, each
// generated from code and fixed seeds. Called by the generator program and
// the content tests.
#pragma once

#include "Bytes.h"

#include <array>
#include <string>
#include <vector>

namespace content {

struct ContentFile {
    std::string name;
    Bytes data;
};

inline constexpr std::array<const char*, 28> Manifest = {
    "Sor01.lwo",     "Sorvanel.lws",  "Mukke.it",       "Logo_Text.bmp",       "Logo_Main.bmp", "intro_one.mp3",
    "intro_two.mo3", "greendirt.jpg", "stein.jpg",      "steinchen.jpg",       "sterne.jpg",    "nebel.jpg",
    "grotte.lws",    "sor_grotte.lwo", "wasser.jpg",    "sor02.lwo",           "sor02_2.lwo",   "sor03.lwo",
    "sorvanel_rocker.lws", "boden.jpg", "plateb.jpg",   "kestra.jpg",          "detpartysucken.jpg", "rwyle.jpg",
    "pomba.jpg",     "mk.jpg",        "scroller.s3m",   "vantle.it"};

// All entries, in manifest order.
std::vector<ContentFile> generateContent();

} // namespace content
