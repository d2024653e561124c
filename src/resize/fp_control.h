#pragma once

#include <cstdint>

// Floating-point control and status of the x87 unit and the SSE unit, and a portable encoding of the
// x87 control word. The resize code's conversions truncate directly; the engines only set the SSE
// rounding to nearest for the length of a call (nearest_rounding.h).

std::uint16_t GetX87ControlWord();
std::uint16_t GetX87StatusWord();
std::uint16_t GetAndClearX87Status();
std::uint16_t SetX87ControlBits(std::uint16_t bits, std::uint16_t mask);
std::uint16_t UpdateX87ControlBits(std::uint16_t bits, std::uint16_t mask);
void LoadX87ControlWord(std::uint16_t word);

std::uint32_t GetMxcsr();
std::uint32_t ResetMxcsr();
std::uint32_t SetMxcsrBits(std::uint32_t bits, std::uint32_t mask);
std::uint32_t SetMxcsrRounding(std::uint32_t bits);
void LoadMxcsr(std::uint32_t value);

std::uint32_t ControlFloat(std::uint32_t bits, std::uint32_t mask);
std::uint32_t X87ToPortableControl(std::uint16_t word);
std::uint16_t PortableToX87Control(std::uint32_t word);
std::uint32_t GetPortableStatus();
std::uint32_t ClearPortableStatus();
std::uint32_t X87ToPortableStatus(std::uint16_t word);

std::int32_t IsNaN64(double value);
std::int32_t IsFinite64(double value);
