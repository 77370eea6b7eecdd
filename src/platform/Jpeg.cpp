#include "platform/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace corvane {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return; it jumps
// back to the decoding step that is running. Only trivially destructible objects live
// between each setjmp and the libjpeg calls it guards.
struct JpegErrorTrap {
    jpeg_error_mgr manager; // first member: libjpeg hands back a pointer to it
    std::jmp_buf jump;
};

[[noreturn]] void JumpOnError(j_common_ptr info)
{
    auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
    std::longjmp(trap->jump, 1);
}

void KeepQuiet(j_common_ptr) {}

struct Decoder {
    jpeg_decompress_struct info;
    JpegErrorTrap trap;
};

bool Create(Decoder& d)
{
    if (setjmp(d.trap.jump))
        return false;
    jpeg_create_decompress(&d.info);
    return true;
}

bool ReadHeader(Decoder& d, std::FILE* file)
{
    if (setjmp(d.trap.jump))
        return false;
    jpeg_stdio_src(&d.info, file);
    jpeg_read_header(&d.info, TRUE);
    if (static_cast<long long>(d.info.image_width) * d.info.image_height > JpegMaxPixels)
        return false;
    d.info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d.info);
    return d.info.output_components == 3;
}

bool ReadScanlines(Decoder& d, unsigned char* bits, qsizetype bytesPerLine)
{
    if (setjmp(d.trap.jump))
        return false;
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = bits + static_cast<qsizetype>(d.info.output_scanline) * bytesPerLine;
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
    // Truncated or damaged data only raises warnings; such a picture is refused too.
    return d.trap.manager.num_warnings == 0;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct DecoderGuard {
    Decoder& d;
    ~DecoderGuard() { jpeg_destroy_decompress(&d.info); }
};

} // namespace

QImage DecodeJpegFile(const std::filesystem::path& path)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return {};

    Decoder d{};
    d.info.err = jpeg_std_error(&d.trap.manager);
    d.trap.manager.error_exit = JumpOnError;
    d.trap.manager.output_message = KeepQuiet;
    const DecoderGuard guard{d};
    if (!Create(d))
        return {};

    if (!ReadHeader(d, file.get()))
        return {};
    QImage image(static_cast<int>(d.info.output_width), static_cast<int>(d.info.output_height),
                 QImage::Format_RGB888);
    if (image.isNull())
        return {};
    if (!ReadScanlines(d, image.bits(), image.bytesPerLine()))
        return {};
    return image;
}

} // namespace corvane
