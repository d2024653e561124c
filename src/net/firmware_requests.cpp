/*
 * Builds the pieces of a firmware upload: the chunked "/UpgradeFW.cgi" targets, the keeper and
 * streaming request texts written on the upload's own sockets, the cancel and version queries, and
 * the text of a version reply.
 */
#include "net/firmware_requests.h"

#include "net/cgi_query.h"

namespace tavix::net {

namespace {

// An empty session id adds no "Cookie" parameter at all.
void addCookie(CCgiQuery& query, std::string_view sessionId) {
  if (!sessionId.empty()) query.AddParam("Cookie", sessionId);
}

// The head of a request the upload writes itself, in one piece, without a length.
std::string rawRequest(const std::string& target, std::string_view host) {
  // The empty line after "Connection" ends the head, so anything written after this text is body.
  std::string text = "GET " + target + " HTTP/1.1\r\n";
  text += "Accept: */* \r\n";
  text += "Accept-Language: zh-tw\r\n";
  text += "Accept-Encoding: gzip, deflate\r\n";
  text += "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n";
  text += "Host: " + std::string(host) + "\r\n";
  text += "Connection: Keep-Alive\r\n\r\n";
  return text;
}

}  // namespace

std::size_t FirmwarePieceCount(std::uint64_t size, std::size_t pieceSize) {
  // For example, 2600 bytes in 1300-byte pieces is 2 pieces, 2601 bytes is 3, and 0 bytes is 0.
  return static_cast<std::size_t>(size / pieceSize + (size % pieceSize != 0 ? 1 : 0));
}

std::string FirmwareChunkTarget(FirmwareForm form, const FirmwareItem& item, std::size_t chunk, std::size_t chunks,
                                bool lastItem, std::string_view sessionId) {
  CCgiQuery query(kCmdUpgradeFW);
  // With 3 chunks, chunk 0 carries Start and FileSize, chunk 1 carries only the cookie, and chunk
  // 2 carries Finished and Type. A single-chunk item takes only this branch, so it carries no
  // Finished or Reboot.
  if (chunk == 0) {
    query.AddParam("Upgrade", "Start");
    query.AddParam("FileSize", std::to_string(item.data.size()));
    if (form == FirmwareForm::Components) query.AddParam("Type", item.chunkType);
  } else if (chunk + 1 == chunks) {
    query.AddParam("Upgrade", "Finished");
    // The chunk type goes out on Finished in both forms, for example "KERNEL" for an image record.
    query.AddParam("Type", item.chunkType);
    if (lastItem) query.AddParam("Reboot", 1);
  }
  addCookie(query, sessionId);
  return query.Target();
}

std::string FirmwareKeeperRequest(std::string_view sessionId, std::string_view host) {
  // The session id is joined into the text directly rather than added through CCgiQuery.
  return rawRequest("/Getvideo.cgi?Cookie=" + std::string(sessionId) + "&Fake=1", host);
}

std::string FirmwareStreamRequest(std::string_view sessionId, std::uint64_t fileSize, int type, bool lastItem,
                                  std::string_view host) {
  std::string target = "/UpgradeFW2.cgi?Cookie=" + std::string(sessionId) + "&FILESIZE=" + std::to_string(fileSize) +
                       "&Type=" + std::to_string(type);
  if (lastItem) target += "&REBOOT=1";
  return rawRequest(target, host);
}

std::string FirmwareCancelTarget(bool streaming, std::string_view sessionId) {
  CCgiQuery query(streaming ? kCmdCancelUpgrade : kCmdUpgradeFW);
  // A streaming cancel uses a command of its own and adds no Upgrade parameter.
  if (!streaming) query.AddParam("Upgrade", "Cancel");
  addCookie(query, sessionId);
  return query.Target();
}

std::string FirmwareVersionTarget(std::string_view sessionId) {
  CCgiQuery query(kCmdGetVersion);
  addCookie(query, sessionId);
  return query.Target();
}

std::string FirmwareVersionReplyText(std::string_view reply, std::size_t length) {
  const std::string_view text = reply.substr(0, length);
  // For example, a reply "AB\0CD" with length 5 gives "AB". A length past the end of the reply is
  // clamped by substr, and when there is no zero byte the whole prefix is kept.
  return std::string(text.substr(0, text.find('\0')));
}

}  // namespace tavix::net
