#pragma once
// The whole-document templates of KV_Templet: number from the clock (TempletNo), name, record type, the document
// as the editor's MIME text (TempletNote, "无内容" until one is stored), owner scope, creator and creation time.
// Rows of the installation's data also carry the texts that stand for patient data (xm, zyh, ...) and the
// reference mark Flag; the program never writes those.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "platform/db/Connection.h"

namespace velmora {

inline const QString kNoContent = QStringLiteral("无内容");

struct TemplateRow {
  bool found = false;
  QString number, name, type, note, creator, holder;
};

class TemplateStore {
 public:
  explicit TemplateStore(platform::Connection& connection) : connection_(connection) {}

  // The listed columns of the manager's lists, without ORDER BY (values bound as :holder).
  static QString ListSql();
  static QString ReferenceListSql();
  // The side panel's list of one owner.
  static QString PanelListSql();

  TemplateRow Row(const QString& number);
  // Each write returns the rows it changed (0: no such row any more).
  int SetNote(const QString& number, const QString& mime);
  [[nodiscard]] int Delete(const QString& number);
  [[nodiscard]] int Rename(const QString& number, const QString& name, const QString& type);
  // A new template with the note "无内容", then the initial page of its record type when that type exists.
  // Returns its number.
  QString Create(const QString& name, const QString& type, const QString& holder, const QString& creator,
                 const QDateTime& moment);
  // Inserts a template with the note "无内容" under a number chosen beforehand.
  void Insert(const QString& number, const QString& name, const QString& type, const QString& holder,
              const QString& creator, const QDateTime& moment);
  // A new template holding `note`, under the first number from `moment` on that no template has as it is written
  // (the save-as-template dialog): a number another workstation took meanwhile is passed over, never written
  // into. Returns its number.
  QString AddWithNote(const QString& name, const QString& type, const QString& holder, const QString& creator,
                      const QDateTime& moment, const QString& note);

  // Record types: their names (trimmed, in the table's order), and the initial page of one.
  QStringList RecordTypeNames();
  // A record type is found by its number and name with outer blanks cut on both sides, as the list shows them.
  [[nodiscard]] int SetInitialPage(const QString& medId, const QString& medType, const QString& mime);
  [[nodiscard]] int DeleteRecordType(const QString& medId, const QString& medType);

 private:
  platform::Connection& connection_;
};

}  // namespace velmora
