#pragma once
// JPEG pictures decoded by libjpeg straight into a QImage.

#include <QImage>
#include <filesystem>

namespace corvane {

// Larger pictures are refused: a damaged header could otherwise ask for gigabytes.
inline constexpr long long JpegMaxPixels = 4096LL * 4096LL;

// The picture in the file, or a null image when the file is missing, is not a JPEG,
// is damaged (truncated data included) or holds more than JpegMaxPixels.
QImage DecodeJpegFile(const std::filesystem::path& path);

} // namespace corvane
