#pragma once

#include <QImage>

#include <filesystem>

namespace tavix::skingen {

// Writes the image as an uncompressed 24-bit bottom-up BMP file; the same image always
// gives the same bytes. Throws on a write error.
void WriteBmp24(const QImage& image, const std::filesystem::path& path);

}  // namespace tavix::skingen
