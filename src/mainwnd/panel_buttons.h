#pragma once

#include <QWidget>

#include <string_view>
#include <vector>

#include "mainwnd/tool_button_table.h"
#include "platform/types.h"

class CVtxButton;

// The tool-button row at the right of the title area: which buttons the model gets,
// their pictures for the account's level, their places and their state images.
class CPanelButtons {
 public:
  explicit CPanelButtons(QWidget* window) : window_(window) {}

  // Creates the model's buttons; 0 for a product id outside the eight models.
  BOOL Create(std::string_view productId, BYTE multiChannel, WORD layoutIndex);
  // Loads every button's pictures for the user-level row; a button the level may not
  // use is disabled and shows its "_n" pictures.
  void LoadImages(BYTE userLevelIndex);
  // Right-aligns the row at the table rectangle of the layout.
  void Reposition(WORD layoutIndex);
  // 1 shows the row, 0 hides it, other values do nothing; 1.
  BOOL Show(int show);
  // Shows image `index` on the first button whose state bit is in `bits`; 1.
  BOOL SetStateByFlag(DWORD bits, BYTE index);

  BYTE m_bButtonCount = 0;
  BYTE m_bModelMask = 0;

  CVtxButton* buttonOf(WORD controlId) const;

 private:
  QWidget* window_;
  std::vector<std::size_t> rows_;
  std::vector<CVtxButton*> buttons_;
};
