/*
 * Checks the kernel object's product id and firmware string: whether the recorder pages may open,
 * and the channel count of three known product ids.
 */
#include "sysdlg/recordings/recorder_gate.h"

#include "net/device_model.h"

namespace tavix::sysdlg {

bool RecorderPagesAllowed(const KernelObject& app) {
  return IsDvrModel(app.str_ProductID.get()) && CompareVersion("1058", app.str_FWVersion.get()) != 2;
}

int RecorderChannelCount(const KernelObject& app) {
  const std::string model = app.str_ProductID.get();
  if (model == "K41R") return 16;
  if (model == "K43R") return 8;
  if (model == "K45R") return 4;
  return 0;
}

}  // namespace tavix::sysdlg
