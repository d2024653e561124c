/*
 * Writes a picture size into the image-size block by looking each dimension up in a fixed table of
 * size class and code; sizes the tables lack are refused. WriteImageSize checks both tables before
 * it calls the width half and then the height half.
 */
#include "sections/image_size_block.h"

#include <algorithm>
#include <iterator>

#include "sections/section_fields.h"
#include "sections/section_id.h"

namespace tavix::sections {
namespace {

struct SizeCodes {
  int pixels;
  int sizeClass;
  int code;
};

// Each code is the pixel count divided by 16 (720 / 16 = 45); 720 and 704 share class 0, and the
// classes stay within the field's range 0-4.
constexpr SizeCodes kWidths[] = {{720, 0, 45}, {704, 0, 44}, {640, 1, 40}, {352, 2, 22}, {320, 3, 20}, {176, 4, 11}};
// Heights follow the same rule (576 / 16 = 36); 576 and 480 are class 0, all others class 1,
// matching the field's range 0-1.
constexpr SizeCodes kHeights[] = {{576, 0, 36}, {480, 0, 30}, {288, 1, 18}, {240, 1, 15}, {144, 1, 9}, {112, 1, 7}};

template <std::size_t N>
const SizeCodes* Find(const SizeCodes (&table)[N], int pixels) {
  const auto it = std::find_if(std::begin(table), std::end(table), [&](const SizeCodes& s) { return s.pixels == pixels; });
  return it == std::end(table) ? nullptr : it;
}

}  // namespace

bool WriteImageSize(std::span<BYTE> block, const SectionDevice& device, int width, int height) {
  // Both lookups come first, so an unknown height cannot leave a new width behind.
  if (Find(kWidths, width) == nullptr || Find(kHeights, height) == nullptr) return false;
  return WriteImageWidth(block, device, width) && WriteImageHeight(block, device, height);
}

bool WriteImageWidth(std::span<BYTE> block, const SectionDevice& device, int width) {
  const SizeCodes* w = Find(kWidths, width);
  // A block of any other size is refused before any byte changes.
  if (w == nullptr || block.size() != kImageSizeBlockBytes) return false;
  // Width 352 writes class 2, code 22 and mark 0; only 176 sets the mark.
  return WriteNumber(block, FieldId::ImageWidthClass, device, w->sizeClass) &&
         WriteNumber(block, FieldId::ImageWidthCode, device, w->code) &&
         WriteNumber(block, FieldId::ImageWidth176, device, width == 176 ? 1 : 0);
}

bool WriteImageHeight(std::span<BYTE> block, const SectionDevice& device, int height) {
  const SizeCodes* h = Find(kHeights, height);
  if (h == nullptr || block.size() != kImageSizeBlockBytes) return false;
  return WriteNumber(block, FieldId::ImageHeightClass, device, h->sizeClass) &&
         WriteNumber(block, FieldId::ImageHeightCode, device, h->code);
}

}  // namespace tavix::sections
