/*
 * Turns the logged-in account and device into the refusal text the upgrade entry shows, or an
 * empty view when the upgrade may go ahead; the account is checked first, then the model, then the
 * recorder firmware.
 */
#include "login/upgrade_gate.h"

#include <string>

#include "app/device_identity.h"
#include "app/kernel_object.h"

namespace {

constexpr int kSupervisorLevel = 30;
constexpr std::string_view kNotAdministrator = "Only administrator could use upgrade firmware function";
constexpr std::string_view kNotSupported = "Device doesn't support network upgrade FW";

}  // namespace

namespace tavix::login {

std::string_view UpgradeRefusal(const KernelObject& app) {
  // Only level 30 exactly passes; a higher level is refused as well.
  if (app.w_UserLevel != kSupervisorLevel) return kNotAdministrator;
  const std::string model = app.str_ProductID.get();
  const bool recorder = IsDvrModel(model) != 0;
  if (!recorder && !IsK47RModel(model) && !IsP20TModel(model) && !IsH6NFamily(model)) return kNotSupported;
  if (recorder && CompareVersion("1031", app.str_FWVersion.get()) == 2) return kNotSupported;
  return {};
}

}  // namespace tavix::login
