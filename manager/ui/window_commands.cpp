/*
 * Builds the window's menu bar and tool bar and runs the commands bound to them. Menu actions are
 * found by object name and tool keys in a list filled while the bar is built, so both bars must
 * exist before commands are attached. Menu actions and tool buttons end in runCommand, which lets
 * the shared command run decide whether the command may start and afterwards reports writes the
 * library refused.
 */
#include "manager/ui/window_commands.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "manager/ui/form_manager_menus.h"
#include "store/library.h"
#include "store/write_refusal_text.h"
#include "toolkit/core/command_run.h"
#include "toolkit/tool_bar_table.h"

namespace manager {

namespace {

constexpr int kPlaceHolderWidth = 16;
// Handed to the drop-down when the bar is built and compared again in toolbarMenuClick to
// recognise its entries.
const QString kSearchTag = QStringLiteral("se");

using toolkit::ToolItem;

// In the bar's order.
constexpr toolkit::ToolBarRow kToolButtons[] = {
    toolkit::toolrows::kOpen,
    {"new", ToolItem::Button, "Create a new library", "document-new", "N"},
    {"path", ToolItem::Button, "Show frame for paths and files", "folder", "P"},
    toolkit::toolrows::kUp,
    toolkit::toolrows::kDown,
    toolkit::toolrows::kFullView,
    toolkit::toolrows::kSearch,
    toolkit::toolrows::kOptions,
    toolkit::toolrows::kSeparator1,
    toolkit::toolrows::kHelp,
    toolkit::toolrows::kAbout,
    toolkit::toolrows::kQuit,
    toolkit::toolrows::kPlaceHolder,
    {"moviein", ToolItem::Button, "Import modia files in selected path to library", "go-next", "M"},
    {"movieout", ToolItem::Button, "Restore crypted files in  media class of library",
     "go-previous", "R"},
    toolkit::toolrows::kPlaceHolder,
    {"homepage", ToolItem::Button, "Go to Home Page for Quillmoor Book Library", "go-home", "H"},
};

}  // namespace

// Only references are kept, so host, window and run must outlive this object.
WindowCommands::WindowCommands(WindowCommandsHost& host, QMainWindow& window,
                               toolkit::CommandRun& run)
    : m_host(host), m_window(window), m_run(run) {}

// The history array's first element keeps its index in its name, as the
// later elements do.
void WindowCommands::buildMenus() {
  toolkit::buildMenuBar(m_window, ManagerMenus::kRows);
}

void WindowCommands::buildToolBar(QToolBar& bar) {
  toolkit::ToolBarHandlers handlers;
  handlers.dropDownItems = toolkit::searchDropDownItems();
  handlers.dropDownTag = kSearchTag;
  handlers.buttonClick = [this](const QString& key) { toolbarButtonClick(key); };
  handlers.menuClick = [this](const QString& tag, const QString& text) {
    toolbarMenuClick(tag, text);
  };
  toolkit::buildToolBar(bar, kToolButtons, kPlaceHolderWidth, handlers);
  // Each clickable row gets an empty command. setToolCommand fills these entries and never adds
  // one.
  for (const toolkit::ToolBarRow& row : kToolButtons) {
    if (row.kind == ToolItem::Button || row.kind == ToolItem::DropDown)
      m_toolCommands.emplace_back(QString::fromLatin1(row.key), std::function<void()>());
  }
}

// A command that met a library opened read-only says why it changed nothing,
// whatever else it reported.
bool WindowCommands::runCommand(const std::function<void()>& command) {
  if (m_closed) return false;
  const store::Library* library = m_host.cbook();
  const int refusedBefore = library ? library->writesRefused() : 0;
  const bool ran = m_run.run(command);
  // Read again because the command may have closed or replaced the library. With one library and a
  // count going from 3 to 5, the message appears once, not twice.
  library = m_host.cbook();
  if (ran && library && library->writesRefused() != refusedBefore) {
    m_host.showmsg(store::readOnlyRefusalText(), 1);
  }
  return ran;
}

void WindowCommands::setToolCommand(const QString& key, std::function<void()> command) {
  // A later call for the same key replaces the earlier command; an unknown key is ignored.
  for (auto& [entryKey, entryCommand] : m_toolCommands) {
    if (entryKey == key) {
      entryCommand = std::move(command);
      return;
    }
  }
}

void WindowCommands::toolbarButtonClick(const QString& key) {
  // Only the incoming key is lowered, so keys in the button table must be written in lower case.
  const QString wanted = key.toLower();
  for (const auto& [entryKey, entryCommand] : m_toolCommands) {
    if (entryKey != wanted) continue;
    if (entryCommand) runCommand(entryCommand);
    return;
  }
}

void WindowCommands::toolbarMenuClick(const QString& tag, const QString& text) {
  if (tag != kSearchTag || !m_searchCommand) return;
  m_searchCommand(text);
}

// Searches nested menus too, and returns null when the name is not found.
QMenu* WindowCommands::menuNamed(const QString& name) const {
  return m_window.menuBar()->findChild<QMenu*>(name);
}

QAction* WindowCommands::actionNamed(const QString& name) const {
  for (QAction* action : m_window.findChildren<QAction*>(name)) {
    // An action that carries a submenu opens it instead of running a command, so it is passed
    // over.
    if (!action->menu()) return action;
  }
  return nullptr;
}

void WindowCommands::onMenuCommand(const char* name, std::function<void()> command) {
  // An unknown name is ignored. Binding a name twice adds a second connection, and both commands
  // then run, unlike setToolCommand.
  if (QAction* action = actionNamed(QString::fromUtf8(name))) {
    QObject::connect(action, &QAction::triggered, &m_window,
                     [this, command = std::move(command)] { runCommand(command); });
  }
}

}  // namespace manager
