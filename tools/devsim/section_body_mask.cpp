/*
 * Copies a request body for the log with the password fields of a "/SetSysCfg.cgi" section upload
 * overwritten by '*'. The section is chosen by the request's Option parameter. A fixed table gives
 * offset and size per section, and PPPOE picks its field by the same layout test SectionStore uses
 * when it builds the image.
 */
#include "section_body_mask.h"

#include <string_view>

#include "model_table.h"

namespace tavix::devsim {
namespace {

struct SecretField {
  std::string_view section;
  std::size_t offset;
  std::size_t size;
};

// Each entry is one password field: SECURE holds five 16-byte account passwords at 88, 104, 120,
// 136 and 152, matching where SectionStore writes them.
constexpr SecretField kSecrets[] = {
    {"SECURE", 88, 16}, {"SECURE", 104, 16}, {"SECURE", 120, 16}, {"SECURE", 136, 16}, {"SECURE", 152, 16},
    {"SMTP", 120, 16},  {"SMTP", 408, 32},   {"FTP", 52, 16},
};

void mask(std::string& body, std::size_t offset, std::size_t size) {
  // Masking stops at the body's end, so a short upload is masked only as far as it reaches.
  for (std::size_t i = offset; i < offset + size && i < body.size(); ++i) body[i] = '*';
}

}  // namespace

std::string maskedSectionBody(const HttpRequest& request, const Options& options) {
  std::string body = request.body;
  if (request.path != "/SetSysCfg.cgi") return body;
  const auto option = request.param("Option");
  if (!option) return body;
  for (const auto& secret : kSecrets)
    if (secret.section == *option) mask(body, secret.offset, secret.size);
  if (*option == "PPPOE") {
    const bool newer = usesNewPppoeLayout(*options.model, options.firmware);
    // These match the PPPOE password offsets SectionStore writes: 32 bytes at 36 in the newer
    // layout, 16 bytes at 52 in the older.
    mask(body, newer ? 36 : 52, newer ? 32 : 16);
  }
  return body;
}

}  // namespace tavix::devsim
