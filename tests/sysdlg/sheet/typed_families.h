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
// the field it is stored in, and its name as the messages that refuse its texts give it.
struct TextField {
  const char* caption;
  sysdlg::PageNumber page;
  int id;
  int enabler;
  sections::FieldId field;
  const char* name;
};
inline const TextField kTextFields[] = {
    {"Network", sysdlg::PageNumber::Network, 1043, 1253, sections::FieldId::PppoeUser, "User Name"},
    {"Network", sysdlg::PageNumber::Network, 1044, 1253, sections::FieldId::PppoePassword, "Password"},
    {"Mail", sysdlg::PageNumber::Mail, 1044, 0, sections::FieldId::SmtpMailServer, "Server"},
    {"Mail", sysdlg::PageNumber::Mail, 1045, 0, sections::FieldId::SmtpMailFrom, "Mail from"},
    {"Mail", sysdlg::PageNumber::Mail, 1042, 1268, sections::FieldId::SmtpMailUser, "User"},
    {"Mail", sysdlg::PageNumber::Mail, 1043, 1268, sections::FieldId::SmtpMailPassword, "Password"},
    {"FTP", sysdlg::PageNumber::Ftp, 1040, 0, sections::FieldId::FtpUser, "UserName"},
    {"FTP", sysdlg::PageNumber::Ftp, 1043, 0, sections::FieldId::FtpPassword, "Password"},
    {"FTP", sysdlg::PageNumber::Ftp, 1283, 0, sections::FieldId::FtpServer, "Server"},
    {"FTP", sysdlg::PageNumber::Ftp, 1285, 0, sections::FieldId::FtpDirectory, "Directory"},
    {"DDNS", sysdlg::PageNumber::Ddns, 1040, 1380, sections::FieldId::SmtpDdnsUser, "User Name"},
    {"DDNS", sysdlg::PageNumber::Ddns, 1041, 1380, sections::FieldId::SmtpDdnsPassword, "Password"},
    {"DDNS", sysdlg::PageNumber::Ddns, 1042, 1380, sections::FieldId::SmtpDdnsDomain, "Domain"},
    {"Server Time Config", sysdlg::PageNumber::Sntp, 1040, 1452, sections::FieldId::SntpServer, "SNTP Server"},
    {"General", sysdlg::PageNumber::General, 1474, 0, sections::FieldId::SystemTitle, "Title"},
    {"General", sysdlg::PageNumber::General, 1475, 0, sections::FieldId::Rs485Channel1Name, "CH1 Name"},
    {"General", sysdlg::PageNumber::General, 1476, 0, sections::FieldId::Rs485Channel2Name, "CH2 Name"},
};

}  // namespace tavix::test
