// The picture formats a caller reads: the demo's own BMP, JPEG, PCX and PNG,
// or those and the TGA and IFF pictures LightWave objects name, which the
// tools read. Chosen by the caller of Picture::loadFromEntry.
#pragma once

namespace picture {

enum class PictureFormats { Demo, WithTargaAndIff };

}  // namespace picture
