#pragma once

#include <array>

#include "sysdlg/pages/general/peripheral_record.h"
#include "sysdlg/sheet/page_contract.h"

class QComboBox;
class QLineEdit;

namespace tavix::sysdlg {

// The Peripheral page: model, bus ID and baud rate of the two devices on a video server's bus.
class CPeripheralPage : public ConfigPage {
 public:
  CPeripheralPage(PeripheralRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override;
  unsigned leaveCheck() override;

 private:
  struct Controls {
    QComboBox* baud;
    QLineEdit* id;
    QComboBox* model;
  };

  PeripheralRecord& record_;
  const PageContext& context_;
  std::array<Controls, 2> controls_{};
};

// The second Peripheral page: the bus number and model of the peripheral selected in the list,
// read-only. The sheet has it, but no family shows it.
class CH6NPeripheral : public ConfigPage {
 public:
  CH6NPeripheral(PageRecord& record, const PageContext& context, QWidget* parent);

  void load() override;
  void save() override {}

 private:
  const PageContext& context_;
};

// The model name the second Peripheral page shows for a peripheral type; empty for others.
const char* H6NPeripheralModelName(int type);

}  // namespace tavix::sysdlg
