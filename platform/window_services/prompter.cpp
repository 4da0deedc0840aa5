/*
 * Keeps the pointer through which questions reach the current prompter, with a silent one as the
 * starting value and fallback. The silent message box answers through defaultAnswer, which decodes
 * the style bits into a button. Independently of that, qtFilterFromVb rewrites file filters.
 */
#include "platform/window_services/prompter.h"

namespace platform::ui {
namespace {

class SilentPrompter final : public Prompter {
 public:
  int msgBox(const QString&, int style, const QString&) override { return defaultAnswer(style); }
  QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
  QString openFile(const QString&, const QString&, const QString&) override { return {}; }
  QStringList openFiles(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
  QString chooseFolder(const QString&, const QString&) override { return {}; }
  std::optional<QColor> chooseColor(const QColor&) override { return std::nullopt; }
  std::optional<QFont> chooseFont(const QFont&) override { return std::nullopt; }
};

SilentPrompter g_silent;
Prompter* g_current = &g_silent;

// The answers of each button set, first button first.
QList<int> buttonsOf(int style) {
  // The low three bits pick the set: vbYesNoCancel + vbQuestion + vbDefaultButton2 is 291, and 291
  // & 7 is 3.
  switch (style & 7) {
    case vbOKCancel:
      return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
      return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
      return {vbYes, vbNo, vbCancel};
    case vbYesNo:
      return {vbYes, vbNo};
    case vbRetryCancel:
      return {vbRetry, vbCancel};
    default:
      return {vbOK};
  }
}

}  // namespace

Prompter& prompter() {
  return *g_current;
}

void setPrompter(Prompter* p) {
  g_current = p ? p : &g_silent;
}

int defaultAnswer(int style) {
  const QList<int> buttons = buttonsOf(style);
  const int index = (style & 0x300) >> 8;
  // For 291 the index is 1, which gives vbNo. An index past the set falls back to the first
  // button: vbYesNo with vbDefaultButton3 gives vbYes.
  return buttons.value(index, buttons.first());
}

QString qtFilterFromVb(const QString& vbFilter) {
  const QStringList parts = vbFilter.split(QLatin1Char('|'));
  QStringList filters;
  // Takes parts in pairs; a last description without a pattern is dropped, and an empty filter
  // gives "".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // simplified() collapses the doubled blanks left by "*.txt; *.log", giving "*.txt *.log".
    filters << parts[i].trimmed() + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace platform::ui
