/*
 * Holds the single picked-recording slot that the record list fills and the Network Backup page
 * reads.
 */
#include "sysdlg/recordings/pending_backup_request.h"

namespace tavix::sysdlg {

PendingBackupRequest g_PendingBackupRequest;

}  // namespace tavix::sysdlg
