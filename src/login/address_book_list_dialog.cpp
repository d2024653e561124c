/*
 * Builds a dialog whose only content is a tree widget without root decoration, laid out to fill
 * it; nothing ever adds rows to the widget.
 */
#include "login/address_book_list_dialog.h"

#include <QTreeWidget>
#include <QVBoxLayout>

CAddressBookListDialog::CAddressBookListDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CAddressBookListDialog"));
  setWindowTitle(QStringLiteral("Address Book"));
  auto* list = new QTreeWidget(this);
  list->setObjectName(QString::number(IDC_LIST));
  list->setRootIsDecorated(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list);
  resize(360, 240);
}
