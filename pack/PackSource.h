// Where a pack's entries come from: the modes ResourcePack::open takes and
// the pack reader opens.
#pragma once

namespace pack {

enum PackSourceMode : int {
    PackFile = 1,      // source: path of the archive file
    PackResource = 2,  // source: address of a 16-bit embedded resource number (type "XBQ")
    LooseFiles = 3,    // source: path of a folder
    NoSource = 4,      // source: unused
};

}  // namespace pack
