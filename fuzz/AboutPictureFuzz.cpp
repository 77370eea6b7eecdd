// about.jpg in the working folder, decoded through libjpeg for the About box. A refused
// picture is a null image; an accepted one is a whole RGB picture within the size the
// decoder allows. The blocks are never touched.

#include <QImage>

#include "FuzzSupport.h"
#include "platform/Jpeg.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Prepare();
    fuzz::FreshBlocks();
    fuzz::WriteScratchFile("about.jpg", fuzz::AsText({data, size}));
    const auto before = fuzz::DesignStateHash();
    const QImage picture = DecodeJpegFile("about.jpg");
    fuzz::Check(fuzz::DesignStateHash() == before, "a picture left the blocks as they were");
    if (picture.isNull())
        return 0;
    fuzz::Check(picture.format() == QImage::Format_RGB888, "an RGB picture");
    fuzz::Check(picture.width() > 0 && picture.height() > 0 &&
                    int64_t{picture.width()} * picture.height() <= JpegMaxPixels,
                "picture size within the decoder's limit");
    return 0;
}
