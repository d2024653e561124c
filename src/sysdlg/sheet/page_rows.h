/*
 * Holds one constant row per sheet page, giving its page number, class name, dialog template id,
 * caption and the configuration sections it loads and stores. The section lists are shared
 * constexpr arrays. A row may use the same list for both, two different lists, or an empty span
 * for either. RowOf finds a row by indexing the array with the page number, so each row's position
 * must equal its PageNumber value.
 */
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "sections/section_id.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

// One page of the sheet: its number, class, dialog template, caption, and the sections it loads
// and its store sends.
struct PageRow {
  // Must equal the row's index in kPageRows, since RowOf indexes rather than searches.
  PageNumber number;
  std::string_view className;
  int templateId;
  // Not unique: Peripheral and H6NPeripheral both use "Peripheral".
  std::string_view caption;
  std::span<const tavix::sections::SectionId> loads;
  // Can differ from `loads`: H6NPeripheral, OnlineUser and VideoSetting load sections but store
  // none.
  std::span<const tavix::sections::SectionId> stores;
};

namespace page_sections {
using S = tavix::sections::SectionId;
// Network loads Smtp as well, but its store list, kIpStores, sends only Pppoe and Ip, in that
// order.
inline constexpr S kIp[] = {S::Ip, S::Pppoe, S::Smtp};
inline constexpr S kIpStores[] = {S::Pppoe, S::Ip};
// Mail uses this list for both loads and stores, so that page sends Sntp and System too.
inline constexpr S kMail[] = {S::Smtp, S::Sntp, S::System};
inline constexpr S kFtp[] = {S::Ftp};
inline constexpr S kSecure[] = {S::Secure};
inline constexpr S kPeri[] = {S::Peri};
inline constexpr S kGeneral[] = {S::System, S::Rs485};
inline constexpr S kAlarm[] = {S::Alarm};
inline constexpr S kOnline[] = {S::Online};
inline constexpr S kImageSize[] = {S::ImageSize};
inline constexpr S kSntp[] = {S::Sntp};
// Inf is loaded for DDNS but left out of kDdnsStores.
inline constexpr S kDdns[] = {S::Dns, S::Smtp, S::Inf};
inline constexpr S kDdnsStores[] = {S::Dns, S::Smtp};
inline constexpr S kRs485[] = {S::Rs485};
// DvrLive is shared by Detection and Camera, and Alarm by Detection and the Alarm page.
inline constexpr S kDetection[] = {S::DvrLive, S::Alarm};
inline constexpr S kCamera[] = {S::DvrLive, S::DvrRec};
inline constexpr S kDvrRec[] = {S::DvrRec};
}  // namespace page_sections

// The 24 pages in their order; a page's index here is its PageNumber.
inline constexpr std::array<PageRow, kPageCount> kPageRows{{
    {PageNumber::Network, "NetworkConfigPage", 256, "Network", page_sections::kIp, page_sections::kIpStores},
    {PageNumber::Mail, "MailPropertyPage", 269, "Mail", page_sections::kMail, page_sections::kMail},
    {PageNumber::Ftp, "FTPPropertyPage", 271, "FTP", page_sections::kFtp, page_sections::kFtp},
    {PageNumber::Account, "AccountPropertyPage", 273, "Account", page_sections::kSecure, page_sections::kSecure},
    {PageNumber::Peripheral, "CPeripheralPage", 275, "Peripheral", page_sections::kPeri, page_sections::kPeri},
    {PageNumber::General, "ToolBoxPropertyPage", 277, "General", page_sections::kGeneral, page_sections::kGeneral},
    {PageNumber::FilePath, "RecordPage", 279, "File Path", {}, {}},
    {PageNumber::Alarm, "AlarmPropertyPage", 286, "Alarm", page_sections::kAlarm, page_sections::kAlarm},
    {PageNumber::H6NPeripheral, "CH6NPeripheral", 288, "Peripheral", page_sections::kPeri, {}},
    {PageNumber::Retr, "CAlarmTriggerPage", 291, "R.E.T.R.", {}, {}},
    {PageNumber::OnlineUser, "COnlineUserPage", 293, "Online User Info", page_sections::kOnline, {}},
    {PageNumber::ScheduleRecord, "CScheduleRecordPage", 298, "Schedule Record", {}, {}},
    {PageNumber::AlarmList, "AlarmDataPage", 301, "Alarm List", {}, {}},
    {PageNumber::VideoSetting, "CSetTesselCmdPage", 306, "Video Setting", page_sections::kImageSize, {}},
    {PageNumber::Sntp, "CSNTPPage", 309, "Server Time Config", page_sections::kSntp, page_sections::kSntp},
    {PageNumber::Ddns, "CDNSPage", 312, "DDNS", page_sections::kDdns, page_sections::kDdnsStores},
    {PageNumber::Device, "DevicePage", 320, "Device", page_sections::kRs485, page_sections::kRs485},
    {PageNumber::Detection, "DetectionPage", 323, "Detection", page_sections::kDetection, page_sections::kDetection},
    {PageNumber::Camera, "CameraPage", 326, "DVR", page_sections::kCamera, page_sections::kCamera},
    {PageNumber::NetworkBackup, "DownloadFilePage", 330, "Network Backup", {}, {}},
    {PageNumber::SearchList, "CEventPage", 333, "Search List", {}, {}},
    {PageNumber::TimerRecord, "TimerRecordPage", 344, "Timer Record", page_sections::kDvrRec, page_sections::kDvrRec},
    {PageNumber::Date, "DVRDatePage", 343, "Date", {}, {}},
    {PageNumber::RecordSetting, "DVRRecordPage", 347, "Record Setting", {}, {}},
}};

// The number must be below kPageCount; the cast makes it a plain array index.
constexpr const PageRow& RowOf(PageNumber number) { return kPageRows[static_cast<std::size_t>(number)]; }

}  // namespace tavix::sysdlg
