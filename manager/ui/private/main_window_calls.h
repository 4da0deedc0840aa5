#pragma once

#include <memory>

#include "manager/ui/form_manager.h"
#include "toolkit/main_window.h"

namespace manager {

// What other windows ask of the manager's window by member name: it answers
// for the window, through its components, from the load to the unload.
class FormQuillmoor书库管理器::MainWindowCalls final : public toolkit::MainWindow {
 public:
  explicit MainWindowCalls(FormQuillmoor书库管理器& form);
  ~MainWindowCalls() override;

  std::optional<QIcon> icon() const override;
  int windowId() const override;
  std::optional<bool> gotoBookID(std::int32_t id, bool showit) override;
  bool setAllFont() override;
  bool setAllBackColor() override;
  toolkit::TextSelection* rt1() override;
  toolkit::PictureBox* Picture3() override;
  store::Library* cbooks() override;
  bool encodeAmedia(std::int32_t id) override;
  bool showBulkLibraryWindow(store::Library& store, std::int32_t booklxid) override;
  bool libraryStoreChanged() override;

 private:
  FormQuillmoor书库管理器& m_form;
  std::unique_ptr<toolkit::TextSelection> m_rt1Selection;
};

}  // namespace manager
