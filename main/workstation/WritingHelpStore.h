#pragma once
// The writing assistant's texts (KV_WriteHelp): key word (HelpKey), description (Help, unique when a text is
// added), the text (HelpNote), owner scope (HoldOperator), creator (Operator) and the clock number TempletNo.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"

namespace velmora {

struct WritingHelpEntry {
  QString description;  // Help, trimmed
  QString number;       // TempletNo, trimmed
};

struct WritingHelpRow {
  bool found = false;
  QString key, description, note, creator;
};

class WritingHelpStore {
 public:
  explicit WritingHelpStore(platform::Connection& connection) : connection_(connection) {}

  // Distinct key words of one owner (trimmed, in the database's order), and the texts under one key word.
  QStringList Keys(const QString& holder);
  std::vector<WritingHelpEntry> Entries(const QString& holder, const QString& key);
  WritingHelpRow Row(const QString& number);
  // Whether any text (of any owner) has this description.
  bool DescriptionTaken(const QString& description);
  // Stores a new text numbered from `moment` (values stored as given); returns its number.
  QString Add(const QString& key, const QString& description, const QString& note, const QString& holder,
              const QString& creator, const QDateTime& moment);
  // Each returns the rows it wrote (0: no such text any more).
  [[nodiscard]] int Change(const QString& number, const QString& description, const QString& note);
  [[nodiscard]] int Delete(const QString& number);

 private:
  platform::Connection& connection_;
};

}  // namespace velmora
