#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

// Builds a request target: the command's path, then "?name=value" and "&name=value"
// in the order the parameters are added. Values are percent-encoded outside the
// unreserved characters, so nothing a value holds can add or change a parameter;
// names are the callers' own constants and go as they are.
class CCgiQuery {
 public:
  explicit CCgiQuery(BYTE command);

  bool AddParam(std::string_view name, std::string_view value);
  bool AddParam(std::string_view name, int value);
  // Keeps the string overload for text literals.
  bool AddParam(std::string_view name, const char* value) { return AddParam(name, std::string_view(value)); }

  int GetLength() const { return static_cast<int>(m_strUrl.size()); }
  const char* GetBuffer() const { return m_strUrl.c_str(); }
  const std::string& Target() const { return m_strUrl; }
  // Back to the bare path of the same command.
  bool Reset();

 private:
  void Append(std::string_view name, std::string_view encodedValue);

  std::string m_strUrl;
  WORD m_wParamCount = 0;
  BYTE m_bCommand = 0;
};

namespace tavix::net {

// RFC 3986 percent-encoding of everything but A-Z a-z 0-9 - . _ ~
std::string PercentEncode(std::string_view value);

}  // namespace tavix::net
