/*
 * Checks DecodeJpegFile from three sides: the known size of a picture in the source tree, the
 * pixels Qt's own decoder gets from the same file, and files that are broken or absent.
 * DesignStateTest supplies WorkFile, where the tests put the files they generate. Tests that
 * compare with Qt, or need it to write a JPEG, skip where its plugin is missing; the size and
 * damage tests run without it.
 */
#include <QImage>
#include <QImageReader>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

#include "platform/Jpeg.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

const std::filesystem::path AboutPicture = std::filesystem::path(CORVANE_SOURCE_DIR) / "data" / "about.jpg";

// A file that cannot be opened gives an empty vector, not an error.
std::vector<char> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const char* data, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(data, static_cast<std::streamsize>(size));
}

// Also guards the tests that save a JPEG through Qt; those assert the save itself as well.
bool QtReadsJpeg() { return QImageReader::supportedImageFormats().contains("jpeg"); }

class JpegDecoding : public DesignStateTest {};

TEST_F(JpegDecoding, AboutPictureDecodesToItsSize)
{
    const QImage image = DecodeJpegFile(AboutPicture);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 600);
    EXPECT_EQ(image.height(), 392);
}

// A second decoder (Qt's image plugin) of the same file: both follow the JPEG
// standard, so pixels may differ only by IDCT and upsampling rounding, a few levels.
TEST_F(JpegDecoding, PixelsAgreeWithAnIndependentDecoder)
{
    if (!QtReadsJpeg())
        GTEST_SKIP() << "Qt has no JPEG image plugin here";
    // Both pictures are brought to one pixel format, so the comparison sees only differences in
    // decoding.
    const QImage ours = DecodeJpegFile(AboutPicture).convertToFormat(QImage::Format_RGB32);
    const QImage theirs = QImage(QString::fromStdString(AboutPicture.string())).convertToFormat(QImage::Format_RGB32);
    // The loop reads both images at the coordinates of the first, so the sizes must match. Two
    // null images would pass here with size 0 by 0, but the average below is then 0/0, which is
    // not a number, and its check fails.
    ASSERT_EQ(ours.size(), theirs.size());
    long long total = 0;
    int worst = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y);
            const QRgb b = theirs.pixel(x, y);
            for (const int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
                total += std::abs(d);
                worst = std::max(worst, std::abs(d));
            }
        }
    }
    EXPECT_LE(worst, 8);
    // The average is per colour channel: at 600 by 392 there are 705,600 samples, so the summed
    // difference must stay below 705,600. The limit on the worst sample catches a local error that
    // this average would hide.
    EXPECT_LT(static_cast<double>(total) / (3.0 * ours.width() * ours.height()), 1.0);
}

TEST_F(JpegDecoding, GreyPictureComesOutAsEqualRgb)
{
    if (!QtReadsJpeg())
        GTEST_SKIP() << "Qt has no JPEG image plugin here";
    QImage grey(40, 20, QImage::Format_Grayscale8);
    // A horizontal ramp: the last column holds 39 * 6 = 234, so no value wraps in a byte.
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.scanLine(y)[x] = static_cast<uchar>(x * 6);
    const auto path = WorkFile("grey.jpg");
    ASSERT_TRUE(grey.save(QString::fromStdString(path.string()), "JPEG", 95));
    const QImage image = DecodeJpegFile(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), grey.size());
    const QRgb p = image.pixel(20, 10);
    EXPECT_EQ(qRed(p), qGreen(p));
    EXPECT_EQ(qGreen(p), qBlue(p));
    // Column 20 was written as 20 * 6 = 120; the margin of 4 allows for JPEG's loss at quality 95.
    EXPECT_NEAR(qRed(p), 120, 4);
}

// A picture beyond JpegMaxPixels is refused before its pixels are allocated, so that a
// damaged header cannot ask for gigabytes; one just inside decodes.
TEST_F(JpegDecoding, PictureBeyondTheSizeLimitIsRefused)
{
    if (!QtReadsJpeg())
        GTEST_SKIP() << "Qt has no JPEG image plugin here";
    // The sizes differ by a single column: 16,781,312 pixels against 16,777,216. The expected
    // outcome is worked out from JpegMaxPixels, not fixed per size.
    for (const QSize size : {QSize(4097, 4096), QSize(4096, 4096)}) {
        QImage plain(size, QImage::Format_RGB32);
        plain.fill(Qt::white);
        const auto path = WorkFile("large.jpg");
        ASSERT_TRUE(plain.save(QString::fromStdString(path.string()), "JPEG", 10));
        EXPECT_EQ(DecodeJpegFile(path).isNull(), int64_t{size.width()} * size.height() > JpegMaxPixels)
            << size.width();
    }
}

TEST_F(JpegDecoding, DamagedOrMissingFilesGiveANullImage)
{
    const std::vector<char> bytes = ReadBytes(AboutPicture);
    ASSERT_GT(bytes.size(), 1000u);
    WriteBytes(WorkFile("truncated.jpg"), bytes.data(), bytes.size() / 2);
    WriteBytes(WorkFile("header-only.jpg"), bytes.data(), 200);
    WriteBytes(WorkFile("empty.jpg"), bytes.data(), 0);
    const char text[] = "this is not a picture at all, just some text in a file";
    WriteBytes(WorkFile("text.jpg"), text, sizeof text);
    std::vector<char> scrambled = bytes;
    for (size_t i = 400; i < 1400; ++i)
        scrambled[i] = static_cast<char>(0xFF); // markers where scan data should be
    WriteBytes(WorkFile("scrambled.jpg"), scrambled.data(), scrambled.size());

    // The last name, missing.jpg, is never written, so it covers a file that cannot be opened.
    for (const char* name : {"truncated.jpg", "header-only.jpg", "empty.jpg", "text.jpg", "scrambled.jpg", "missing.jpg"})
        EXPECT_TRUE(DecodeJpegFile(WorkFile(name)).isNull()) << name;
    // A good file still decodes after all the failures.
    EXPECT_FALSE(DecodeJpegFile(AboutPicture).isNull());
}

} // namespace
} // namespace corvane
