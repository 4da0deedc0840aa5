#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace study {

// The labels a question document's paragraphs begin with. Question banks are
// written with one of two label sets, one Chinese (full-width colons) and one
// English; the question bank and the test paper read both.
inline const QString kAnswerMarker = QStringLiteral("答案：");
inline const QString kSourceMarker = QStringLiteral("来源：");
inline const QString kTypeMarker = QStringLiteral("题型：");
inline const QString kLevelMarker = QStringLiteral("难度：");
inline const QString kAnswerLabel = QStringLiteral("Answer: ");
inline const QString kSourceLabel = QStringLiteral("Come From: ");
inline const QString kTypeLabel = QStringLiteral("Quition Type: ");
inline const QString kLevelLabel = QStringLiteral("Quition Level: ");
inline const QString kModeLabel = QStringLiteral("Quition Mode: ");

// Both sets by role: the answer, where the question comes from, and its
// type, level and mode.
inline const QStringList kAnswerLabels{kAnswerMarker, kAnswerLabel};
inline const QStringList kSourceLabels{kSourceMarker, kSourceLabel};
inline const QStringList kDetailLabels{kTypeMarker, kLevelMarker, kTypeLabel, kLevelLabel,
                                       kModeLabel};

// The label of `labels` that `text` begins with, case included; "" when
// none does.
inline QString leadingLabel(QStringView text, const QStringList& labels) {
  for (const QString& label : labels)
    if (text.startsWith(label)) return label;
  return {};
}

}  // namespace study
