#pragma once
// The phrases (small templates) of KV_SmallTemplet: outline (tgmc), item (xmmc), owner scope (HoldOperator),
// creator (Operator), the row number xh from the clock, and the text enciphered with the phrase key in xmxxnr.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "platform/db/Connection.h"

namespace velmora {

class PhraseStore {
 public:
  PhraseStore(platform::Connection& connection, QString key);

  // Statements of the forms' lists (values bound as :holder and :outline).
  static QString OutlinesSql();                   // distinct outlines of one owner, by outline
  static QString PhrasesSql(bool ofOneOwner);     // phrases of an outline (of one owner), by xh

  // Distinct outline and item names of every owner, trimmed, for the add panel's lists.
  QStringList AllOutlines();
  QStringList AllItems();

  // The plain text of a phrase (line feeds for line breaks); empty when there is no such row. Throws
  // PhraseCipherError when its stored text cannot be deciphered.
  QString Text(const QString& xh);
  bool Exists(const QString& xh);
  // The creator of a phrase (empty when there is no such row).
  QString Creator(const QString& xh);

  // Stores a new phrase numbered from `moment`; returns its number.
  QString Add(const QString& outline, const QString& item, const QString& text, const QString& holder,
              const QString& operatorName, const QDateTime& moment);
  // Changes only the text of a phrase; returns the rows changed (0: no such phrase any more).
  [[nodiscard]] int SetText(const QString& xh, const QString& text);
  // Returns the rows deleted (0: no such phrase any more).
  [[nodiscard]] int Delete(const QString& xh);

 private:
  QString Encipher(const QString& text) const;

  platform::Connection& connection_;
  QString key_;
};

}  // namespace velmora
