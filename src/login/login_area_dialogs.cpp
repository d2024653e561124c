#include "login/login_area_dialogs.h"

namespace tavix {
namespace {

// Read and replaced on the GUI thread only.
LoginAreaDialogs& installed() {
  static LoginAreaDialogs dialogs;
  return dialogs;
}

}  // namespace

LoginAreaDialogs setLoginAreaDialogs(LoginAreaDialogs dialogs) {
  std::swap(installed(), dialogs);
  return dialogs;
}

const LoginAreaDialogs& loginAreaDialogs() { return installed(); }

QString MissingLoginAreaDialogText(const QString& what) {
  return QStringLiteral("%1 is not part of this build yet.").arg(what);
}

}  // namespace tavix
