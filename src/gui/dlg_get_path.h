#pragma once

#include <QDialog>
#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavix::gui {

// One top-level place of the folder picker: a mounted volume or the home folder, or a
// mounted network file system under "Network Neighborhood".
struct FolderPickerRoot {
  QString path;  // the folder on disk
  QString text;  // as shown before normalising
};

// Where the picker starts: the PC's places and its mounted network shares.
struct FolderPickerPlaces {
  std::vector<FolderPickerRoot> drives;
  std::vector<FolderPickerRoot> network;
};

// The mounted volumes (real file systems) and the home folder, and the mounted network
// file systems (cifs, smb3, nfs, nfs4, sshfs).
FolderPickerPlaces SystemFolderPickerPlaces();

// A text without a lower-case ASCII letter is shown lower-case with its first letter
// upper-case (WINDOWS reads Windows); any other text is shown as it is.
QString NormalizeFolderText(const QString& text);

}  // namespace tavix::gui

// "Destination Path": picks a folder in a tree that is read only as the user expands
// it. The chosen path is the real folder path with a trailing '/'; OK without a
// selection gives back the path the caller set. "Network Neighborhood" itself cannot
// be chosen.
class CDlgGetPath : public QDialog {
  Q_OBJECT

 public:
  static constexpr int IDC_TREE = 1315;
  static constexpr int IDOK = 1;
  static constexpr int IDCANCEL = 2;

  explicit CDlgGetPath(QWidget* parent = nullptr,
                       tavix::gui::FolderPickerPlaces places = tavix::gui::SystemFolderPickerPlaces());

  void SetPath(const QString& path) { m_strPath = path; }
  QString GetPath() const { return m_strPath; }

  void accept() override;

 private:
  enum ItemKind { kFolder = 1, kNetworkRoot = 2 };

  QTreeWidgetItem* InsertItem(QTreeWidgetItem* parent, const QString& text, const QString& path, ItemKind kind);
  void OnItemexpandingTree(QTreeWidgetItem* item);
  void OnSelchangingTree();
  void PopulateTree(QTreeWidgetItem* item);
  static QString GetItemPath(const QTreeWidgetItem* item);

  QTreeWidget* m_tree;
  QTreeWidgetItem* m_networkRoot;
  QPushButton* m_ok;
  tavix::gui::FolderPickerPlaces places_;
  QString m_strPath;
};

namespace tavix::gui {

// Runs the picker from `start`: the chosen folder (ending in '/'), or nothing when the
// user cancelled.
std::optional<std::filesystem::path> PickFolder(QWidget* parent, const std::filesystem::path& start);

}  // namespace tavix::gui
