#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/firmware_image.h"

namespace tavix::net {

// Which firmware form an upload carries: component files name their "Type" by their
// row index on the first chunk, image records do not.
enum class FirmwareForm { Components, Image };

inline constexpr BYTE kCmdUpgradeFW = 9;
inline constexpr BYTE kCmdGetVersion = 24;
inline constexpr BYTE kCmdCancelUpgrade = 37;

// The number of pieces of `size` bytes: one more for a remainder, none for 0 bytes.
std::size_t FirmwarePieceCount(std::uint64_t size, std::size_t pieceSize);

// "/UpgradeFW.cgi" for piece `chunk` of `chunks` of an item: Upgrade=Start with the
// size (and the row for components) on the first, Upgrade=Finished with the type (and
// Reboot=1 for the last item) on the last of two or more, nothing on the others, then
// "Cookie" when the session has one.
std::string FirmwareChunkTarget(FirmwareForm form, const FirmwareItem& item, std::size_t chunk, std::size_t chunks,
                                bool lastItem, std::string_view sessionId);

// The request texts written on the upload's own connections; both carry "Cookie=" even
// for an empty session identifier. `host` is the PC's own address.
std::string FirmwareKeeperRequest(std::string_view sessionId, std::string_view host);
std::string FirmwareStreamRequest(std::string_view sessionId, std::uint64_t fileSize, int type, bool lastItem,
                                  std::string_view host);

// "/CancelUPFW.cgi" (streaming uploads) or "/UpgradeFW.cgi?Upgrade=Cancel" (chunked
// ones), and "/GetVersion.cgi", each with "Cookie" when the session has one.
std::string FirmwareCancelTarget(bool streaming, std::string_view sessionId);
std::string FirmwareVersionTarget(std::string_view sessionId);

// The version text of a "/GetVersion.cgi" reply: its first `length` bytes, at most the
// reply buffer, up to the first zero byte.
std::string FirmwareVersionReplyText(std::string_view reply, std::size_t length);

}  // namespace tavix::net
