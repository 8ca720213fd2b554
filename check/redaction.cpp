/*
 * Builds an ordered list of regular expressions from folders and names, then runs them over a line
 * one after another, each on the output of the one before. The order carries the meaning: folders
 * come before names, because a home folder usually contains the user's name, and replacing that
 * first would leave the folder's pattern nothing to match.
 */
#include "check/redaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QSysInfo>

#include <algorithm>

namespace {

#if defined(_WIN32)
constexpr auto kCase = QRegularExpression::CaseInsensitiveOption;
#else
constexpr auto kCase = QRegularExpression::NoPatternOption;
#endif

constexpr int kShortestName = 3;

// Either separator.
const QString kSeparator = QStringLiteral("[\\\\/]");

}  // namespace

// The home folder's own name also stands for the user, as it can differ from the environment
// variable. An unset variable gives an empty string, which the constructor drops as too short.
zelvikCheck::Redaction zelvikCheck::Redaction::OfThisProcess() {
#if defined(_WIN32)
  const QString user = qEnvironmentVariable("USERNAME");
#else
  const QString user = qEnvironmentVariable("USER");
#endif
  return Redaction({{QCoreApplication::applicationDirPath(), QStringLiteral("<program folder>")},
                    {QLibraryInfo::path(QLibraryInfo::PluginsPath), QStringLiteral("<Qt's plugin folder>")},
                    {QLibraryInfo::path(QLibraryInfo::PrefixPath), QStringLiteral("<Qt's folder>")},
                    {QDir::currentPath(), QStringLiteral("<current folder>")},
                    {QDir::tempPath(), QStringLiteral("<temporary folder>")},
                    {QDir::homePath(), QStringLiteral("<home folder>")}},
                   {{user, QStringLiteral("<user>")},
                    {QDir::home().dirName(), QStringLiteral("<user>")},
                    {QSysInfo::machineHostName(), QStringLiteral("<machine>")}});
}

zelvikCheck::Redaction::Redaction(const StandIns& folders, const StandIns& names) {
  StandIns sorted;
  // Either spelling, on either OS: a Windows path may reach a report made
  // on Linux (a program under Wine names its folders so).
  static const QRegularExpression root(QStringLiteral("^([A-Za-z]:)?$"));
  for (const auto& [folder, standIn] : folders) {
    QString clean = QDir::cleanPath(QString(folder).replace('\\', '/'));
    while (clean.endsWith('/')) clean.chop(1);
    // "/" has been chopped to nothing and "C:/" to "C:" by now, and an empty entry stays empty. An
    // empty pattern would match in front of every separator or space.
    if (clean == u"." || root.match(clean).hasMatch()) continue;
    sorted.emplace_back(clean, standIn);
  }
  // Longest first, so that a folder inside another is replaced before its parent. The sort is
  // stable: if two entries name the same folder, the one listed first wins.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  for (const auto& [folder, standIn] : sorted) {
    QStringList parts = folder.split('/');
    for (QString& part : parts) part = QRegularExpression::escape(part);
    // The lookahead keeps "/tmp" from matching in "/tmpfiles" and leaves the character after the
    // folder in the text.
    patterns_.emplace_back(
        QRegularExpression(parts.join(kSeparator) + QStringLiteral("(?=[\\\\/\\s\"':;,)]|$)"), kCase), standIn);
  }
  // A dot may follow a name but not precede it: "box1.local" has its "box1" replaced, "my.box1"
  // and "box1-a" stay.
  for (const auto& [name, standIn] : names)
    if (name.size() >= kShortestName)
      patterns_.emplace_back(QRegularExpression(QStringLiteral("(?<![\\w.-])") + QRegularExpression::escape(name) +
                                                    QStringLiteral("(?![\\w-])"),
                                                kCase),
                             standIn);
}

std::string zelvikCheck::Redaction::Apply(const std::string& line) const {
  QString text = QString::fromStdString(line);
  for (const auto& [pattern, standIn] : patterns_) text.replace(pattern, standIn);
  return text.toStdString();
}
