/*
 * Builds the Video Setting page with resolution, video type, quality and bit-rate lists. The
 * quality and bit-rate lists share one grid cell. load() takes the picture size from the
 * application and fills the resolution list for the video mode. It then reads the quality,
 * bit-rate and type codes from the ImageSize section bytes, maps them to list positions with the
 * rules, and selects them. save() copies the four list positions into the record. Choosing a video
 * type saves and then shows the quality or the bit-rate pair to match.
 */
#include "sysdlg/pages/unopened/video_setting_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/kernel_object.h"
#include "gui/keys_without_input_method.h"
#include "sections/field_descriptor.h"
#include "sections/section_fields.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/sheet/section_set.h"
#include "sysdlg/pages/unopened/video_setting_rules.h"

namespace tavix::sysdlg {
namespace {

using tavix::sections::FieldId;

QComboBox* AddVideoList(int id) {
  auto* list = new QComboBox;
  list->setObjectName(QString::number(id));
  list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return list;
}

// Clearing first means a repeated load() does not add the items twice.
void Fill(QComboBox& list, std::span<const std::string_view> items) {
  list.clear();
  for (std::string_view item : items) list.addItem(QString::fromLatin1(item.data(), static_cast<qsizetype>(item.size())));
}

// A positive id becomes the object name; -1 leaves the label unnamed.
QLabel* AddLabel(int id, const char* text) {
  auto* label = new QLabel(QString::fromLatin1(text));
  if (id > 0) label->setObjectName(QString::number(id));
  return label;
}

}  // namespace

CSetTesselCmdPage::CSetTesselCmdPage(VideoSettingRecord& record, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), record_(record), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::VideoSetting).templateId));
  resolution_ = AddVideoList(1195);
  videoType_ = AddVideoList(1196);
  quality_ = AddVideoList(1197);
  bitRate_ = AddVideoList(1198);
  qualityLabel_ = AddLabel(1379, "Quality :");
  bitRateLabel_ = AddLabel(1378, "BitRate :");
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(12);
  grid->addWidget(AddLabel(-1, "Video Type :"), 0, 0);
  grid->addWidget(videoType_, 0, 1);
  grid->addWidget(AddLabel(-1, "Resolution :"), 1, 0);
  grid->addWidget(resolution_, 1, 1);
  // Quality and bit rate share one place; the video type decides which pair shows.
  grid->addWidget(qualityLabel_, 2, 0);
  grid->addWidget(quality_, 2, 1);
  // Both pairs sit in row 2. ShowPairFor hides one pair so only the other is seen.
  grid->addWidget(bitRateLabel_, 2, 0);
  grid->addWidget(bitRate_, 2, 1);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(3, 1);
  // "Gop :" and its edit: made hidden and disabled; nothing shows or reads them.
  auto* gopLabel = new QLabel(QStringLiteral("Gop :"), this);
  gopLabel->setObjectName(QStringLiteral("1377"));
  auto* gop = new QLineEdit(this);
  gop->setObjectName(QStringLiteral("1040"));
  gui::TakeKeysWithoutInputMethod(*gop);
  for (QWidget* hidden : {static_cast<QWidget*>(gopLabel), static_cast<QWidget*>(gop)}) {
    hidden->hide();
    hidden->setEnabled(false);
  }
  // activated fires only on a user's choice, not on setCurrentIndex in load().
  connect(videoType_, &QComboBox::activated, this, &CSetTesselCmdPage::OnSelchangeVideoType);
}

void CSetTesselCmdPage::load() {
  const KernelObject& app = context_.app;
  record_.m_wWidth = app.w_ImageWidth;
  record_.m_wHeight = app.w_ImageHeight;
  // The resolution names depend on the application's video mode.
  Fill(*resolution_, ResolutionItems(app.b_VideoMode.load()));
  Fill(*videoType_, kVideoTypes);
  Fill(*quality_, kQualities);
  Fill(*bitRate_, kBitRates);

  const auto block = context_.sections.bytes(tavix::sections::SectionId::ImageSize);
  const auto& device = context_.sections.device();
  // The size maps to a position: 352x288 gives 1, and an unlisted size gives -1.
  record_.m_nResolution = ResolutionIndex(record_.m_wWidth, record_.m_wHeight);
  const auto quality = tavix::sections::ReadCode(block, FieldId::ImageQuality, device);
  // A code the block does not yield leaves -1, which clears the list.
  record_.m_nQuality = quality ? QualityIndex(static_cast<int>(*quality)) : -1;
  const auto rate = tavix::sections::ReadCode(block, FieldId::ImageBitRate, device);
  record_.m_nBitRate = rate ? BitRateIndex(*rate) : -1;
  const auto type = tavix::sections::ReadNumber(block, FieldId::ImageVideoType, device);
  record_.m_nVideoType = type ? VideoTypeIndex(static_cast<int>(*type)) : -1;
  // The pair is chosen before the lists are selected, so the right one is visible on open.
  ShowPairFor(record_.m_nVideoType);

  resolution_->setCurrentIndex(record_.m_nResolution);
  videoType_->setCurrentIndex(record_.m_nVideoType);
  quality_->setCurrentIndex(record_.m_nQuality);
  bitRate_->setCurrentIndex(record_.m_nBitRate);
}

void CSetTesselCmdPage::save() {
  record_.m_nResolution = resolution_->currentIndex();
  record_.m_nVideoType = videoType_->currentIndex();
  record_.m_nQuality = quality_->currentIndex();
  record_.m_nBitRate = bitRate_->currentIndex();
}

void CSetTesselCmdPage::ShowPairFor(int videoType) {
  const bool bitRate = ShowsBitRate(videoType);
  quality_->setVisible(!bitRate);
  qualityLabel_->setVisible(!bitRate);
  bitRate_->setVisible(bitRate);
  bitRateLabel_->setVisible(bitRate);
}

void CSetTesselCmdPage::OnSelchangeVideoType() {
  // save() copies all four positions into the record, not just the type.
  save();
  // With no type selected, the visible pair stays as it is.
  if (record_.m_nVideoType >= 0) ShowPairFor(record_.m_nVideoType);
}

const PageRegistration kVideoSettingPage{PageNumber::VideoSetting,
                                         MakePageParts<VideoSettingRecord, CSetTesselCmdPage>()};

}  // namespace tavix::sysdlg
