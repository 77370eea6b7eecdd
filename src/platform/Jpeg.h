#pragma once
// JPEG pictures decoded by libjpeg straight into a QImage.

#include <QImage>
#include <filesystem>

namespace corvane {

// The picture in the file, or a null image when the file is missing, is not a JPEG,
// or is damaged (truncated data included).
QImage DecodeJpegFile(const std::filesystem::path& path);

} // namespace corvane
