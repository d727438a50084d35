// Writes an RGBA image (rows top first) as a PNG file with FreeImage. Used by
// the scene viewer to save a rendered frame.
#pragma once

#include <cstdint>
#include <string>

namespace picture {

// False with a reason when the image is empty or the file cannot be written.
bool writePng(const std::string& path, const std::uint8_t* rgba, int width, int height, std::string& error);

}  // namespace picture
