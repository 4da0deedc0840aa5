#pragma once

#include "bulk/file_bulk.h"
#include "bulk/ui/bulk_form.h"

namespace bulk::ui {

// The file bulk window, "Bulk Files Process": changes many files or folders
// below one folder in one run. One instance, reused.
class Form批量处理文件 : public BulkForm {
 public:
  static Form批量处理文件& instance();

  // Shows the window, reused, with `folder` as its source when it is an
  // existing folder (at once when the window has loaded already).
  static void showFor(const QString& folder);

  // The folder to start from, shown in the source box when the window loads.
  void setPath(const QString& folder) { m_path = folder; }
  QString path() const { return m_path; }

  FileBulk& engine() { return m_engine; }
  // The source folder of the box; "" for none.
  QString sourceFolder();
  // The folder chosen last through any of the window's folder pickers.
  QString lastFolder() const { return m_lastFolder; }
  void setLastFolder(const QString& folder) { m_lastFolder = folder; }

  // Combining and title extraction (tabs 13 and 14).
  void fillCombineList();
  void extractNames(platform::ui::ListControl& list, const QString& mode, int maxLen);

 protected:
  bulk::BulkFrame& frame() override { return m_engine; }
  void load() override;
  void unload() override;
  void Command7_Click() override;
  void listClicked(int list, const platform::ui::ListItem* item) override;
  void listDoubleClicked(int list, const platform::ui::ListItem* item) override;
  void openCombineItem(int row) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Form批量处理文件();
  void loadSourceHistory();
  void addToHistory(const QString& folder);
  QString pathOfRow(int list, const platform::ui::ListItem* item);

  FileBulk m_engine;
  QString m_path;
  QString m_lastFolder;
};

}  // namespace bulk::ui
