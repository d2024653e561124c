/*
 * Formats a Reply as an HTTP/1.1 response and sends it, optionally distorted by the fault mode.
 * Split sends it in pieces of splitSize, Cut stops halfway through the body, NoLength leaves out
 * Content-Length, and any other mode sends it whole.
 */
#include "reply_writer.h"

#include "socket_io.h"

namespace tavix::devsim {

std::string reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 202: return "Accepted";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Codes not listed get the generic phrase "Status".
    default: return "Status";
  }
}

std::string replyText(const Reply& reply, bool withLength) {
  std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
  text += reply.binary ? "Content-Type: application/octet-stream\r\n" : "Content-Type: text/plain\r\n";
  if (withLength) text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  // Connection: close lets the closed socket mark the end of the body when no length is sent.
  text += "Connection: close\r\n\r\n";
  return text + reply.body;
}

void sendReply(int fd, const Reply& reply, const Fault& fault, std::size_t splitSize) {
  switch (fault.mode) {
    case FaultMode::Split:
      sendInPieces(fd, replyText(reply, true), splitSize);
      return;
    case FaultMode::Cut: {
      auto text = replyText(reply, true);
      // The header length is text.size() − body.size(), plus half the body: a 100-byte body sends
      // 50 bytes while Content-Length says 100, and a 1-byte body sends none of it.
      sendAll(fd, std::string_view(text).substr(0, text.size() - reply.body.size() + reply.body.size() / 2));
      return;
    }
    case FaultMode::NoLength:
      sendAll(fd, replyText(reply, false));
      return;
    default:
      sendAll(fd, replyText(reply, true));
      return;
  }
}

}  // namespace tavix::devsim
