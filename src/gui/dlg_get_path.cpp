/*
 * Builds a folder picker dialog. Its top level lists the local drives from the mounted volumes,
 * adds the home folder unless it is already one of them, and ends with a node for network mounts.
 * Subfolders are read only on an item's first expansion. Each item keeps its path, kind and a read
 * flag in user data roles. OK is disabled while the network node is current, and accepting stores
 * the selected path with a trailing slash. PickFolder runs the dialog modally and returns that
 * path, or nothing when the dialog is not accepted.
 */
#include "gui/dlg_get_path.h"

#include "gui/modal_runner.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using tavix::gui::FolderPickerPlaces;
using tavix::gui::NormalizeFolderText;

namespace {

// These roles store the item's path, its ItemKind, and whether its children have been read.
constexpr int kPathRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kFilledRole = Qt::UserRole + 2;

// File system type names are compared exactly; volumes of these types go under the network node.
constexpr const char* kNetworkFileSystems[] = {"cifs", "smb3", "nfs", "nfs4", "sshfs", "fuse.sshfs"};

bool isNetworkFileSystem(const QByteArray& type) {
  return std::any_of(std::begin(kNetworkFileSystems), std::end(kNetworkFileSystems),
                     [&](const char* name) { return type == name; });
}

// Example: "/home/u" becomes "/home/u/", while "/" stays as it is.
QString withSlash(QString path) {
  if (!path.endsWith('/')) path += '/';
  return path;
}

}  // namespace

namespace tavix::gui {

FolderPickerPlaces SystemFolderPickerPlaces() {
  FolderPickerPlaces places;
  const QString home = QDir::homePath();
  bool homeListed = false;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    // Invalid or unready volumes are skipped. Only the root and mounts under the usual
    // removable-media folders count as drives; other local mounts are left out.
    if (!volume.isValid() || !volume.isReady()) continue;
    const QString root = volume.rootPath();
    if (isNetworkFileSystem(volume.fileSystemType())) {
      places.network.push_back({root, volume.displayName()});
    } else if (root == "/" || root.startsWith("/media/") || root.startsWith("/mnt/") || root.startsWith("/run/media/")) {
      places.drives.push_back({root, root});
      homeListed = homeListed || root == home;
    }
  }
  // Home is appended after all the drives when no drive root equals it.
  if (!homeListed) places.drives.push_back({home, home});
  return places;
}

// Text without an ASCII lower-case letter, such as "PHOTOS", is shown as "Photos". Mixed or
// lower-case text and empty text pass through unchanged.
QString NormalizeFolderText(const QString& text) {
  const bool hasLower = std::any_of(text.begin(), text.end(), [](QChar c) { return c >= 'a' && c <= 'z'; });
  if (hasLower || text.isEmpty()) return text;
  QString shown = text.toLower();
  shown[0] = shown[0].toUpper();
  return shown;
}

}  // namespace tavix::gui

CDlgGetPath::CDlgGetPath(QWidget* parent, FolderPickerPlaces places)
    : QDialog(parent), m_tree(new QTreeWidget(this)), places_(std::move(places)) {
  setObjectName("280");
  setWindowTitle("Destination Path");
  m_tree->setObjectName(QString::number(IDC_TREE));
  m_tree->setHeaderHidden(true);
  m_tree->setRootIsDecorated(true);
  m_tree->setSelectionMode(QAbstractItemView::SingleSelection);

  auto* buttons = new QDialogButtonBox(this);
  m_ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  m_ok->setObjectName(QString::number(IDOK));
  m_ok->setDefault(true);
  QPushButton* cancel = buttons->addButton("CANCEL", QDialogButtonBox::RejectRole);
  cancel->setObjectName(QString::number(IDCANCEL));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tree);
  layout->addWidget(buttons);
  resize(320, 360);

  // Drives appear in the order the places list gives. The network node follows them with an empty
  // path and gets its children from places_.network.
  for (const auto& drive : places_.drives) InsertItem(nullptr, drive.text, drive.path, kFolder);
  m_networkRoot = InsertItem(nullptr, "Network Neighborhood", QString(), kNetworkRoot);

  connect(m_tree, &QTreeWidget::itemExpanded, this, &CDlgGetPath::OnItemexpandingTree);
  connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &CDlgGetPath::OnSelchangingTree);
}

QTreeWidgetItem* CDlgGetPath::InsertItem(QTreeWidgetItem* parent, const QString& text, const QString& path,
                                         ItemKind kind) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
  item->setText(0, NormalizeFolderText(text));
  item->setData(0, kPathRole, path);
  item->setData(0, kKindRole, kind);
  item->setData(0, kFilledRole, false);
  // The network node gets a network-drive icon, other top-level items a drive icon, and children a
  // folder icon.
  const auto icon = kind == kNetworkRoot ? QStyle::SP_DriveNetIcon
                    : parent == nullptr  ? QStyle::SP_DriveHDIcon
                                         : QStyle::SP_DirIcon;
  item->setIcon(0, style()->standardIcon(icon));
  // Shows the expand button until the folder is read and found empty.
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  return item;
}

void CDlgGetPath::OnItemexpandingTree(QTreeWidgetItem* item) {
  // The read flag makes the listing happen once, so collapsing and expanding again does not
  // duplicate children.
  if (!item->data(0, kFilledRole).toBool()) PopulateTree(item);
  if (m_tree->currentItem() != item) m_tree->setCurrentItem(item);
}

void CDlgGetPath::PopulateTree(QTreeWidgetItem* item) {
  // The flag is set before reading, so even a folder that yields nothing is not read again.
  item->setData(0, kFilledRole, true);
  if (item == m_networkRoot) {
    for (const auto& share : places_.network) InsertItem(item, share.text, share.path, kFolder);
  } else {
    const QDir folder(item->data(0, kPathRole).toString());
    const auto names =
        folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) InsertItem(item, name, folder.filePath(name), kFolder);
  }
  // An item with no children loses its expand button.
  if (item->childCount() == 0) item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void CDlgGetPath::OnSelchangingTree() {
  const QTreeWidgetItem* item = m_tree->currentItem();
  // OK is disabled only while the network node is current; with no current item it stays enabled.
  m_ok->setEnabled(item == nullptr || item->data(0, kKindRole).toInt() != kNetworkRoot);
}

QString CDlgGetPath::GetItemPath(const QTreeWidgetItem* item) {
  // The item must not be null; the path is stored without a trailing slash and returned with one.
  return withSlash(item->data(0, kPathRole).toString());
}

void CDlgGetPath::accept() {
  const auto selected = m_tree->selectedItems();
  if (!selected.isEmpty()) {
    // With the network node selected, OK does nothing and the dialog stays open. With nothing
    // selected, it closes and leaves m_strPath unchanged.
    if (selected.front()->data(0, kKindRole).toInt() == kNetworkRoot) return;
    m_strPath = GetItemPath(selected.front());
  }
  QDialog::accept();
}

namespace tavix::gui {

std::optional<std::filesystem::path> PickFolder(QWidget* parent, const std::filesystem::path& start) {
  CDlgGetPath picker(parent);
  picker.SetPath(QString::fromStdString(start.string()));
  // Anything but Accepted, such as Cancel or closing the window, gives no path.
  if (tavix::gui::runModal(picker) != QDialog::Accepted) return std::nullopt;
  return std::filesystem::path(picker.GetPath().toStdString());
}

}  // namespace tavix::gui
