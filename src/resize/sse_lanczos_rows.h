/*
 * Declares the six-tap Lanczos row helpers for 8u, 16u and 32f samples. Each horizontal pass reads
 * source columns through colOffset, weighs them with xCoeff and writes a float ring row. Each
 * vertical pass combines the six ring rows r0 to r5 with yCoeff into destination samples. Every
 * sample type has the same five entries: one-, three- and four-channel horizontal passes, a
 * vertical pass over count values and a three-of-four vertical pass over width.
 */
#pragma once

#include <cstdint>

// Row helpers of the SSE-class six-tap kernels: every product and every partial sum rounded to single
// precision, taps summed in order -2 .. +3. Horizontal taps beyond the image read its first or last
// column (roiX and extent = srcWidth - roiX say where the image ends). VertLanczos_32f works on four
// lanes at a time; the others one value at a time.
namespace tavix::resize::sse {

// Example: srcWidth 100 and roiX 40 give extent 60, so counted from the region's first column the
// image ends after 60 columns.
void HorzLanczosC1_8u(const std::uint8_t* src, const std::int32_t* colOffset, const float* xCoeff, float* ring,
                      std::int32_t width, std::int32_t roiX, std::int32_t extent);
// Only the three-channel passes take a stride; the one- and four-channel passes have no such
// parameter.
void HorzLanczosC3_8u(const std::uint8_t* src, std::int32_t stride, const std::int32_t* colOffset,
                      const float* xCoeff, float* ring, std::int32_t width, std::int32_t roiX, std::int32_t extent);
void HorzLanczosC4_8u(const std::uint8_t* src, const std::int32_t* colOffset, const float* xCoeff, float* ring,
                      std::int32_t width, std::int32_t roiX, std::int32_t extent);
void VertLanczos_8u(std::uint8_t* dst, std::int32_t count, const float* yCoeff, const float* r0, const float* r1,
                    const float* r2, const float* r3, const float* r4, const float* r5);
// The three-of-four passes are sized by width instead of count, like VertLinear3of4_* among the
// linear helpers.
void VertLanczos3of4_8u(std::uint8_t* dst, std::int32_t width, const float* yCoeff, const float* r0, const float* r1,
                        const float* r2, const float* r3, const float* r4, const float* r5);

void HorzLanczosC1_16u(const std::uint16_t* src, const std::int32_t* colOffset, const float* xCoeff, float* ring,
                       std::int32_t width, std::int32_t roiX, std::int32_t extent);
void HorzLanczosC3_16u(const std::uint16_t* src, std::int32_t stride, const std::int32_t* colOffset,
                       const float* xCoeff, float* ring, std::int32_t width, std::int32_t roiX, std::int32_t extent);
void HorzLanczosC4_16u(const std::uint16_t* src, const std::int32_t* colOffset, const float* xCoeff, float* ring,
                       std::int32_t width, std::int32_t roiX, std::int32_t extent);
void VertLanczos_16u(std::uint16_t* dst, std::int32_t count, const float* yCoeff, const float* r0, const float* r1,
                     const float* r2, const float* r3, const float* r4, const float* r5);
void VertLanczos3of4_16u(std::uint16_t* dst, std::int32_t width, const float* yCoeff, const float* r0,
                         const float* r1, const float* r2, const float* r3, const float* r4, const float* r5);

// The 32f passes keep the same parameter lists as the integer ones, with float sources and float
// destinations.
void HorzLanczosC1_32f(const float* src, const std::int32_t* colOffset, const float* xCoeff, float* ring,
                       std::int32_t width, std::int32_t roiX, std::int32_t extent);
void HorzLanczosC3_32f(const float* src, std::int32_t stride, const std::int32_t* colOffset, const float* xCoeff,
                       float* ring, std::int32_t width, std::int32_t roiX, std::int32_t extent);
void HorzLanczosC4_32f(const float* src, const std::int32_t* colOffset, const float* xCoeff, float* ring,
                       std::int32_t width, std::int32_t roiX, std::int32_t extent);
void VertLanczos_32f(float* dst, std::int32_t count, const float* yCoeff, const float* r0, const float* r1,
                     const float* r2, const float* r3, const float* r4, const float* r5);
void VertLanczos3of4_32f(float* dst, std::int32_t width, const float* yCoeff, const float* r0, const float* r1,
                         const float* r2, const float* r3, const float* r4, const float* r5);

}  // namespace tavix::resize::sse
