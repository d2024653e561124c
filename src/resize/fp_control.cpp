/*
 * Reads and writes the x87 control and status words and the SSE MXCSR through inline assembly. It
 * also converts the x87 control word to and from a portable bit layout. Both directions walk the
 * same pairs in kFlagBits and kPrecisionCodes, so they agree bit for bit. ControlFloat reads the
 * control word, converts it, merges the request in portable form and reloads it. Builds for other
 * processors stop with an error.
 */
#include "resize/fp_control.h"

#include <bit>

#if !defined(__x86_64__) && !defined(__i386__)
#error "The floating-point control routines are written for x86 processors"
#endif

namespace {

// Portable flag of each x87 mask or status bit, by bit number 0..5.
struct FlagBit {
  int bit;
  std::uint32_t portable;
};
// Each pair maps an x87 bit number to a portable flag. The control and status conversions share
// this table because the x87 exception mask bits and exception status bits both occupy bits 0..5.
constexpr FlagBit kFlagBits[] = {{0, 0x10}, {1, 0x80000}, {2, 0x8}, {3, 0x4}, {4, 0x2}, {5, 0x1}};

// Precision control (bits 8-9) and its portable value.
struct PrecisionCode {
  std::uint16_t x87;
  std::uint32_t portable;
};
// An x87 precision field of 1 matches no entry, so it adds no portable precision bits, the same
// result as field 3.
constexpr PrecisionCode kPrecisionCodes[] = {{0, 0x20000}, {2, 0x10000}, {3, 0}};

constexpr std::uint32_t kPortableRounding = 0x300;
constexpr std::uint32_t kPortablePrecision = 0x30000;
constexpr std::uint32_t kPortableInfinity = 0x40000;
constexpr std::uint32_t kMxcsrRounding = 0x6000;

}  // namespace

std::uint16_t GetX87ControlWord() {
  std::uint16_t word;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

std::uint16_t GetX87StatusWord() {
  std::uint16_t word;
  __asm__ volatile("fnstsw %0" : "=m"(word));
  return word;
}

std::uint16_t GetAndClearX87Status() {
  const std::uint16_t word = GetX87StatusWord();
  __asm__ volatile("fnclex");
  return word;
}

void LoadX87ControlWord(std::uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

std::uint16_t SetX87ControlBits(std::uint16_t bits, std::uint16_t mask) {
  const std::uint16_t old = GetX87ControlWord();
  // Bits outside mask keep their old values, and any bits given outside mask are dropped.
  LoadX87ControlWord(static_cast<std::uint16_t>((old & ~mask) | (bits & mask)));
  return old;
}

std::uint16_t UpdateX87ControlBits(std::uint16_t bits, std::uint16_t mask) {
  const std::uint16_t old = GetX87ControlWord();
  // bits must already lie within mask, since it is compared and ORed in without masking. The
  // reload is skipped when the field already matches.
  if ((old & mask) != bits) LoadX87ControlWord(static_cast<std::uint16_t>((old & ~mask) | bits));
  return old;
}

std::uint32_t GetMxcsr() {
  std::uint32_t value;
  __asm__ volatile("stmxcsr %0" : "=m"(value));
  return value;
}

void LoadMxcsr(std::uint32_t value) { __asm__ volatile("ldmxcsr %0" : : "m"(value)); }

std::uint32_t ResetMxcsr() {
  const std::uint32_t old = GetMxcsr();
  // 0x1F80 is the standard MXCSR reset value: every exception masked, flags clear, round to
  // nearest, no flush-to-zero.
  LoadMxcsr(0x1F80);
  return old;
}

std::uint32_t SetMxcsrBits(std::uint32_t bits, std::uint32_t mask) {
  const std::uint32_t old = GetMxcsr();
  LoadMxcsr((old & ~mask) | (bits & mask));
  return old;
}

std::uint32_t SetMxcsrRounding(std::uint32_t bits) {
  const std::uint32_t old = GetMxcsr();
  // kMxcsrRounding covers MXCSR bits 13-14, the rounding control. As in UpdateX87ControlBits, the
  // comparison uses bits unmasked, and the reload happens only on a change.
  if ((old & kMxcsrRounding) != bits) LoadMxcsr((old & ~kMxcsrRounding) | (bits & kMxcsrRounding));
  return old;
}

std::uint32_t X87ToPortableControl(std::uint16_t word) {
  std::uint32_t portable = 0;
  for (const auto& f : kFlagBits)
    if (word & (1u << f.bit)) portable |= f.portable;
  // The x87 rounding control in bits 10-11 becomes portable bits 8-9, which is kPortableRounding.
  portable |= static_cast<std::uint32_t>((word >> 10) & 3) << 8;
  const std::uint16_t precision = (word >> 8) & 3;
  for (const auto& p : kPrecisionCodes)
    if (p.x87 == precision) portable |= p.portable;
  // x87 bit 12, infinity control, travels as kPortableInfinity.
  if (word & (1u << 12)) portable |= kPortableInfinity;
  return portable;
}

std::uint16_t PortableToX87Control(std::uint32_t word) {
  std::uint32_t x87 = 0;
  for (const auto& f : kFlagBits)
    if (word & f.portable) x87 |= 1u << f.bit;
  x87 |= ((word & kPortableRounding) >> 8) << 10;
  const std::uint32_t precision = word & kPortablePrecision;
  for (const auto& p : kPrecisionCodes)
    if (p.portable == precision) x87 |= static_cast<std::uint32_t>(p.x87) << 8;
  if (word & kPortableInfinity) x87 |= 1u << 12;
  return static_cast<std::uint16_t>(x87);
}

std::uint32_t ControlFloat(std::uint32_t bits, std::uint32_t mask) {
  const std::uint32_t current = X87ToPortableControl(GetX87ControlWord());
  const std::uint32_t next = (bits & mask) | (current & ~mask);
  LoadX87ControlWord(PortableToX87Control(next));
  // Returns the new portable word, whereas the Set and Update functions return the old value.
  return next;
}

std::uint32_t X87ToPortableStatus(std::uint16_t word) {
  std::uint32_t portable = 0;
  for (const auto& f : kFlagBits)
    if (word & (1u << f.bit)) portable |= f.portable;
  return portable;
}

std::uint32_t GetPortableStatus() {
  // fwait lets pending unmasked x87 exceptions post before the no-wait fnstsw reads the status
  // word.
  __asm__ volatile("fwait");
  return X87ToPortableStatus(GetX87StatusWord());
}

std::uint32_t ClearPortableStatus() {
  const std::uint32_t status = GetPortableStatus();
  __asm__ volatile("fnclex");
  return status;
}

std::int32_t IsNaN64(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  // A NaN has all exponent bits set and a nonzero 52-bit fraction; infinities have a zero fraction
  // and give 0.
  return ((bits >> 52) & 0x7FF) == 0x7FF && (bits & 0xFFFFFFFFFFFFFull) != 0 ? 1 : 0;
}

std::int32_t IsFinite64(double value) {
  // Only an all-ones exponent counts as non-finite, so infinities and NaNs give 0 while zeros and
  // subnormals give 1.
  return ((std::bit_cast<std::uint64_t>(value) >> 52) & 0x7FF) != 0x7FF ? 1 : 0;
}
