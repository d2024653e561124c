#include "ptz/rs485_body.h"

#include "ptz/ctrl_file.h"

namespace tavix::ptz {

namespace {

// The most command bytes a body carries beside its count, repeat and interval.
constexpr std::size_t kOutputMax = kRS485BodyMax - 3;

// Fills output bytes into the body and keeps the two running sums: S over every
// output byte, S2 from the second output byte on.
class BodyWriter {
 public:
  BodyWriter(const CtrlFileCommand& command, const RS485Fill& fill) : command_(command), fill_(fill) {}

  // The value of command byte p, a placeholder filled in; `escape` selects the escape
  // form's rules, where unknown codes give 0.
  BYTE valueOf(std::size_t p, bool escape) const {
    const BYTE b = command_.byteAt(p);
    if (!command_.isPlaceholder(p)) return b;
    switch (b) {
      case CTRL_PLACEHOLDER_BUS_D: return fill_.kind2Bus;
      case CTRL_PLACEHOLDER_RANK: return fill_.rank;
      case CTRL_PLACEHOLDER_SUM: return static_cast<BYTE>(sum_ & 0xFF);
      case CTRL_PLACEHOLDER_SUM_FROM_SECOND: return static_cast<BYTE>(sumFromSecond_ & 0xFF);
      case CTRL_PLACEHOLDER_BUS_B: return fill_.busB;
      default: return escape || !command_.owner ? 0 : command_.owner->parameter(b);
    }
  }

  // Appends an output byte; false when the body is full.
  bool put(BYTE value, bool bothSums = true) {
    if (outputs_ >= kOutputMax + 2) return false;
    body_[1 + outputs_] = value;
    sum_ = static_cast<WORD>(sum_ + value);
    if (bothSums && outputs_ > 0) sumFromSecond_ = static_cast<WORD>(sumFromSecond_ + value);
    ++outputs_;
    return true;
  }

  std::size_t outputs() const { return outputs_; }

  std::vector<BYTE> finish(BYTE n, std::optional<BYTE> repeat) {
    body_[0] = n;
    if (repeat) {
      body_[n + 1u] = *repeat;
      body_[n + 2u] = kRS485RepeatInterval;
    }
    return std::vector<BYTE>(body_.begin(), body_.begin() + n + 3);
  }

 private:
  const CtrlFileCommand& command_;
  const RS485Fill& fill_;
  std::array<BYTE, kRS485BodyMax> body_{};
  std::size_t outputs_ = 0;
  WORD sum_ = 0;
  WORD sumFromSecond_ = 0;
};

// Output bytes from command bytes [first, first + n), placeholders filled.
std::optional<std::vector<BYTE>> plainRun(const CtrlFileCommand& command, const RS485Fill& fill, std::size_t first,
                                          std::size_t n, BYTE repeat) {
  if (n > kOutputMax || first + n > command.count) return std::nullopt;
  BodyWriter writer(command, fill);
  for (std::size_t p = first; p < first + n; ++p) writer.put(writer.valueOf(p, false));
  return writer.finish(static_cast<BYTE>(n), repeat);
}

// The two-variant forms: the first variant's count at byte 1, the second's right after
// its marker.
std::optional<std::vector<BYTE>> variantRun(const CtrlFileCommand& command, const RS485Fill& fill, bool second,
                                            bool markerIsPlaceholder, BYTE marker, std::size_t searchFrom,
                                            BYTE repeat) {
  std::size_t countAt = 1;
  if (second) {
    std::size_t p = searchFrom;
    while (p < command.count &&
           !(command.byteAt(p) == marker && (!markerIsPlaceholder || command.isPlaceholder(p)))) {
      ++p;
    }
    if (p >= command.count) return std::nullopt;
    countAt = p + 1;
  }
  if (countAt >= command.count) return std::nullopt;
  return plainRun(command, fill, countAt + 1, command.byteAt(countAt), repeat);
}

std::optional<std::vector<BYTE>> escapeRun(const CtrlFileCommand& command, const RS485Fill& fill) {
  if (command.count < 2) return std::nullopt;
  const BYTE n = command.byteAt(1);
  if (n > kOutputMax) return std::nullopt;
  BodyWriter writer(command, fill);
  for (std::size_t p = 2; p < command.count; ++p) {
    const BYTE b = command.byteAt(p);
    const bool mark = command.isPlaceholder(p);
    if (!mark && b == 0 && p > n) break;
    if (mark && (b == CTRL_PLACEHOLDER_ESCAPE_NEXT || b == CTRL_PLACEHOLDER_ESCAPE_LAST)) {
      if (p + 1 >= command.count) return std::nullopt;
      if (!writer.put(command.byteAt(p + 1), false)) return std::nullopt;
      ++p;
      if (b == CTRL_PLACEHOLDER_ESCAPE_LAST) break;
      continue;
    }
    if (!writer.put(writer.valueOf(p, true))) return std::nullopt;
  }
  return writer.finish(n, std::nullopt);
}

}  // namespace

std::optional<std::vector<BYTE>> BuildRS485Body(const CtrlFileCommand& command, BYTE repeat, const RS485Fill& fill) {
  if (command.count == 0) return std::nullopt;
  if (command.isPlaceholder(0)) {
    switch (command.byteAt(0)) {
      case CTRL_PLACEHOLDER_RETR_FORM:
        return variantRun(command, fill, !fill.retrEnable, false, CTRL_PLACEHOLDER_RETR_FORM, 1, repeat);
      case CTRL_PLACEHOLDER_PRESET_FORM:
        return variantRun(command, fill, fill.presetMode, true, CTRL_PLACEHOLDER_PRESET_FORM, 2, repeat);
      case CTRL_PLACEHOLDER_ESCAPE_FORM:
        return escapeRun(command, fill);
      default:
        break;
    }
  }
  return plainRun(command, fill, 0, command.count, repeat);
}

}  // namespace tavix::ptz
