#pragma once

#include "sections/field_descriptor.h"
#include "sysdlg/sheet/page_contract.h"

#include <string>
#include <vector>

namespace tavix::test {

// The families the typed tests run over: each layout of the text fields, and a recorder with its
// multi-channel flag on and off.
struct TypedFamily {
  const char* name;
  std::vector<std::string> args;
};
inline const TypedFamily kTypedFamilies[] = {
    {"multi-channel recorder, PPPoE fields of 16 bytes", {"--model", "K41R", "--multich", "1", "--firmware", "1046"}},
    {"single-channel recorder, PPPoE fields of 32 bytes", {"--model", "K41R", "--multich", "0", "--firmware", "1100"}},
    {"K47R with channel names", {"--model", "K47R", "--firmware", "1010"}},
    {"K47R before the mail-from extension", {"--model", "K47R", "--firmware", "1002"}},
    {"P20T", {"--model", "P20T", "--firmware", "1046"}},
    {"H6N family", {"--model", "H61N", "--firmware", "1046"}},
};

// A text field: the page, the edit, a control clicked first so that the edit takes input (0: none),
// and the field it is stored in.
struct TextField {
  const char* caption;
  sysdlg::PageNumber page;
  int id;
  int enabler;
  sections::FieldId field;
};
inline const TextField kTextFields[] = {
    {"Network", sysdlg::PageNumber::Network, 1043, 1253, sections::FieldId::PppoeUser},
    {"Network", sysdlg::PageNumber::Network, 1044, 1253, sections::FieldId::PppoePassword},
    {"Mail", sysdlg::PageNumber::Mail, 1044, 0, sections::FieldId::SmtpMailServer},
    {"Mail", sysdlg::PageNumber::Mail, 1045, 0, sections::FieldId::SmtpMailFrom},
    {"Mail", sysdlg::PageNumber::Mail, 1042, 1268, sections::FieldId::SmtpMailUser},
    {"Mail", sysdlg::PageNumber::Mail, 1043, 1268, sections::FieldId::SmtpMailPassword},
    {"FTP", sysdlg::PageNumber::Ftp, 1040, 0, sections::FieldId::FtpUser},
    {"FTP", sysdlg::PageNumber::Ftp, 1043, 0, sections::FieldId::FtpPassword},
    {"FTP", sysdlg::PageNumber::Ftp, 1283, 0, sections::FieldId::FtpServer},
    {"FTP", sysdlg::PageNumber::Ftp, 1285, 0, sections::FieldId::FtpDirectory},
    {"DDNS", sysdlg::PageNumber::Ddns, 1040, 1380, sections::FieldId::SmtpDdnsUser},
    {"DDNS", sysdlg::PageNumber::Ddns, 1041, 1380, sections::FieldId::SmtpDdnsPassword},
    {"DDNS", sysdlg::PageNumber::Ddns, 1042, 1380, sections::FieldId::SmtpDdnsDomain},
    {"Server Time Config", sysdlg::PageNumber::Sntp, 1040, 1452, sections::FieldId::SntpServer},
    {"General", sysdlg::PageNumber::General, 1474, 0, sections::FieldId::SystemTitle},
    {"General", sysdlg::PageNumber::General, 1475, 0, sections::FieldId::Rs485Channel1Name},
    {"General", sysdlg::PageNumber::General, 1476, 0, sections::FieldId::Rs485Channel2Name},
};

}  // namespace tavix::test
