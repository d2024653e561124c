/*
 * Builds the CGI queries of the login and device-information requests, and decides by model and
 * firmware whether the newer frame header is asked for.
 */
#include "net/login_requests.h"

#include "net/cgi_command_table.h"
#include "net/device_model.h"

CCgiQuery BuildLoginQuery(std::string_view user, std::string_view password) {
  CCgiQuery query(kCgiLogin);
  query.AddParam("Username", user);
  query.AddParam("Password", password);
  return query;
}

namespace tavix::net {

CCgiQuery BuildDeviceInfoQuery(DWORD resolution, DWORD quality, std::string_view sessionId) {
  CCgiQuery query(kCgiGetdeviceinfo);
  // Cookie is left out rather than sent empty when there is no identifier.
  if (!sessionId.empty()) query.AddParam("Cookie", sessionId);
  query.AddParam("RES", static_cast<int>(resolution));
  query.AddParam("QUA", static_cast<int>(quality));
  return query;
}

bool WantsNewFrameHeader(std::string_view productId, std::string_view firmware) {
  // The model tests run in this order, so a product that matches more than one takes the first
  // branch.
  if (IsDvrModel(productId)) return CompareVersion("1046", firmware) != 2;
  if (IsK47RModel(productId)) return CompareVersion("1006", firmware) != 2;
  return IsP20TModel(productId) != 0;
}

CCgiQuery BuildSessionDeviceInfoQuery(const SessionDeviceInfo& info) {
  CCgiQuery query = BuildDeviceInfoQuery(info.resolution, info.quality, info.sessionId);
  query.AddParam("CH", static_cast<int>(info.channel));
  // NEWHR is only ever added with 1; it is never sent as 0.
  if (info.newFrameHeader) query.AddParam("NEWHR", 1);
  return query;
}

}  // namespace tavix::net
