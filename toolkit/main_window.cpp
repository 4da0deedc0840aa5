/*
 * Holds a non-owning pointer to the running main window and clears it when that window is
 * destroyed.
 */
#include "toolkit/main_window.h"

namespace toolkit {
namespace {

MainWindow* g_mainForm = nullptr;

}  // namespace

MainWindow::~MainWindow() {
  if (g_mainForm == this) g_mainForm = nullptr;
}

MainWindow* mainForm() {
  return g_mainForm;
}

void setMainForm(MainWindow* window) {
  g_mainForm = window;
}

}  // namespace toolkit
