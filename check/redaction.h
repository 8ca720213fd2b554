// What the report must not show, and what stands in for it: the folders of
// this machine that a line may name (the program's, Qt's, the user's home
// and temporary folders, the current folder), the user's name and the
// machine's. The checks name files relative to those folders themselves;
// this catches what they pass on from elsewhere, such as Qt's error texts.
#pragma once

#include <QRegularExpression>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace zelvikCheck {

class Redaction {
 public:
  using StandIns = std::vector<std::pair<QString, QString>>;  // what, and what replaces it

  // The folders and names of this process, as QtCore gives them; needs a
  // QCoreApplication.
  static Redaction OfThisProcess();

  // Folders are replaced in either separator's spelling where a separator,
  // a space, a quote or punctuation follows, the longest first; a root (/,
  // C:\) is left alone. Names are replaced as whole words, and only from
  // three letters on: a shorter one would take ordinary words with it. On
  // Windows both ignore case.
  Redaction(const StandIns& folders, const StandIns& names);

  std::string Apply(const std::string& line) const;

 private:
  std::vector<std::pair<QRegularExpression, QString>> patterns_;
};

}  // namespace zelvikCheck
