#include "picture/internal/PictureDecoder.h"

#include "picture/internal/TargaDecoder.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace picture {

static_assert(FI_RGBA_BLUE == 0 && FI_RGBA_GREEN == 1 && FI_RGBA_RED == 2,
              "32-bit FreeImage pixels are expected in blue, green, red order");

namespace {

struct BitmapDeleter {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, BitmapDeleter>;

unsigned DLL_CALLCONV readEntry(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    return static_cast<EntryReader*>(handle)->read(buffer, size, count);
}

unsigned DLL_CALLCONV writeNothing(void*, unsigned, unsigned, fi_handle) { return 0; }

int DLL_CALLCONV seekEntry(fi_handle handle, long offset, int origin)
{
    return static_cast<EntryReader*>(handle)->seek(offset, origin);
}

long DLL_CALLCONV tellEntry(fi_handle handle) { return static_cast<EntryReader*>(handle)->tell(); }

FreeImageIO entryIo() { return FreeImageIO{readEntry, writeNothing, seekEntry, tellEntry}; }

// The first thing the format loaders say during one decode on this thread
// (libjpeg's warnings about corrupt or missing data come this way); null
// between decodes.
thread_local std::string* loaderComplaints = nullptr;

void DLL_CALLCONV noteLoaderMessage(FREE_IMAGE_FORMAT, const char* message)
{
    if (loaderComplaints && message && loaderComplaints->empty()) *loaderComplaints = message;
}

// Collects the loaders' messages for as long as it lives.
class ComplaintScope {
public:
    explicit ComplaintScope(std::string& sink) { loaderComplaints = &sink; }
    ~ComplaintScope() { loaderComplaints = nullptr; }
    ComplaintScope(const ComplaintScope&) = delete;
    ComplaintScope& operator=(const ComplaintScope&) = delete;
};

void initialiseFreeImage()
{
    // Reference counted by FreeImage: harmless where the shared library has
    // already initialised itself.
    static const bool initialised = (FreeImage_Initialise(FALSE), FreeImage_SetOutputMessage(noteLoaderMessage), true);
    (void)initialised;
}

bool supportedFormat(FREE_IMAGE_FORMAT format, PictureFormats formats)
{
    if (format == FIF_BMP || format == FIF_JPEG || format == FIF_PCX || format == FIF_PNG) return true;
    return formats == PictureFormats::WithTargaAndIff && (format == FIF_TARGA || format == FIF_IFF);
}

// BMP, PNG and IFF loaders read exactly the bytes the header promises,
// so any short read means the data ends early; the JPEG and PCX loaders read ahead
// in fixed blocks, and libjpeg itself reports data that ends early.
bool readsExactly(FREE_IMAGE_FORMAT format) { return format == FIF_BMP || format == FIF_PNG || format == FIF_IFF; }

std::uint32_t littleEndian32(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

// A BMP's file header gives the file's size (0 where the writer left it out).
bool bmpShorterThanItsHeader(const std::uint8_t* data, std::uint32_t size)
{
    constexpr std::uint32_t kSizeField = 2, kFileHeaderBytes = 14;
    return size >= kFileHeaderBytes && littleEndian32(data + kSizeField) > size;
}

bool sizeAcceptable(unsigned width, unsigned height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           static_cast<std::int64_t>(width) * height <= kMaxPicturePixels;
}

std::uint32_t bigEndian16(const std::uint8_t* bytes) { return std::uint32_t(bytes[0]) << 8 | std::uint32_t(bytes[1]); }

std::uint32_t bigEndian32(const std::uint8_t* bytes) { return bigEndian16(bytes) << 16 | bigEndian16(bytes + 2); }

// FreeImage's IFF loader walks the form's chunks without checking that its
// reads succeed, and loops for ever on a form cut short: the form must lie
// within the bytes, its chunks within the form, a BMHD first and a BODY.
bool iffChunksSound(const std::uint8_t* data, std::uint32_t size)
{
    if (size < 12) return false;
    const std::uint64_t end = 8 + std::uint64_t(bigEndian32(data + 4));
    if (end > size) return false;
    bool body = false;
    for (std::uint64_t at = 12; at < end;) {
        if (at + 8 > end) return false;
        const std::uint64_t length = bigEndian32(data + at + 4);
        if (at == 12 && std::memcmp(data + at, "BMHD", 4) != 0) return false;
        body = body || std::memcmp(data + at, "BODY", 4) == 0;
        at += 8 + length;
        if (at > end) return false;
        at += length % 2;  // the pad byte, which the form's last chunk may leave out
    }
    return body;
}

// The IFF loader takes whatever a short header read leaves for the
// picture's size, so the size is checked here first: the BMHD, the form's
// first chunk, gives width and height at bytes 20 and 22.
bool iffHeaderAcceptable(FREE_IMAGE_FORMAT format, const std::uint8_t* data, std::uint32_t size)
{
    if (format != FIF_IFF) return true;
    return size >= 40 && iffChunksSound(data, size) && sizeAcceptable(bigEndian16(data + 20), bigEndian16(data + 22));
}

// Reads only the header where the format's loader can, so that an oversized
// picture is refused before its pixels are allocated.
bool headerAcceptable(FREE_IMAGE_FORMAT format, FreeImageIO& io, EntryReader& reader)
{
    if (!FreeImage_FIFSupportsNoPixels(format)) return true;
    reader.seek(0, SEEK_SET);
    BitmapPtr header(FreeImage_LoadFromHandle(format, &io, &reader, FIF_LOAD_NOPIXELS));
    reader.seek(0, SEEK_SET);
    return header && sizeAcceptable(FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get()));
}

BitmapPtr toStandard32Bits(BitmapPtr bitmap)
{
    if (FreeImage_GetImageType(bitmap.get()) != FIT_BITMAP) {
        bitmap.reset(FreeImage_ConvertToType(bitmap.get(), FIT_BITMAP, TRUE));
        if (!bitmap) return bitmap;
    }
    if (FreeImage_GetBPP(bitmap.get()) != 32) bitmap.reset(FreeImage_ConvertTo32Bits(bitmap.get()));
    return bitmap;
}

}  // namespace

bool decodePicture(const std::uint8_t* data, std::uint32_t size, DecodedPicture& picture, std::string& error,
                   PictureFormats formats)
{
    initialiseFreeImage();
    static const std::uint8_t kNoBytes[1] = {0};
    EntryReader reader(data != nullptr ? data : kNoBytes, data != nullptr ? size : 0);
    FreeImageIO io = entryIo();

    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromHandle(&io, &reader, 16);
    if (!supportedFormat(format, formats)) {
        error = formats == PictureFormats::Demo ? "not a BMP, JPEG, PCX or PNG picture"
                                                : "not a BMP, JPEG, PCX, PNG, TGA or IFF picture";
        return false;
    }
    // FreeImage's TGA loader reads past its own buffers on short or odd
    // files: TGA pictures are decoded here.
    if (format == FIF_TARGA) return decodeTarga(data, size, picture, error);
    // The IFF check comes first: its loader is not to be given an unchecked
    // header even to read it alone.
    if (!iffHeaderAcceptable(format, data, size) || !headerAcceptable(format, io, reader)) {
        error = "picture header is damaged or the picture is too large";
        return false;
    }
    if (format == FIF_BMP && bmpShorterThanItsHeader(data, size)) {
        error = "picture data is damaged: the file is shorter than its BMP header says";
        return false;
    }
    reader.seek(0, SEEK_SET);
    reader.forgetShortReads();
    std::string complaint;
    BitmapPtr bitmap;
    {
        const ComplaintScope listening(complaint);
        bitmap.reset(FreeImage_LoadFromHandle(format, &io, &reader, 0));
    }
    if (!bitmap || !FreeImage_HasPixels(bitmap.get())) {
        error = "picture data cannot be decoded";
        return false;
    }
    if (format == FIF_JPEG && !complaint.empty()) {
        error = "picture data is damaged: " + complaint;
        return false;
    }
    if (readsExactly(format) && reader.ranShort()) {
        error = "picture data is damaged: it ends before its header says it does";
        return false;
    }
    const unsigned width = FreeImage_GetWidth(bitmap.get());
    const unsigned height = FreeImage_GetHeight(bitmap.get());
    if (!sizeAcceptable(width, height)) {
        error = "picture is empty or too large";
        return false;
    }
    bitmap = toStandard32Bits(std::move(bitmap));
    if (!bitmap) {
        error = "picture cannot be converted to 32 bits per pixel";
        return false;
    }

    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    try {
        picture.pixels.assign(rowBytes * height, 0);
    } catch (const std::bad_alloc&) {
        error = "not enough memory for the picture";
        return false;
    }
    for (unsigned row = 0; row < height; ++row)
        std::memcpy(picture.pixels.data() + rowBytes * row, FreeImage_GetScanLine(bitmap.get(), static_cast<int>(row)),
                    rowBytes);
    return true;
}

}  // namespace picture
