#pragma once
// The few statement forms that differ between the engines. Everything else is written once in the SQL that
// both engines understand (|| for joining text, COALESCE, TRIM, SUBSTR, LENGTH, CAST, LIMIT).

#include <QString>

#include "platform/db/DbKind.h"

namespace platform {

class Dialect {
 public:
  // `timeZone`: the session's zone (Connection::SessionTimeZone), named in the current-time forms so that they
  // give the ward's time even on a pooled server session that another zone was set on. Empty: the session's.
  explicit Dialect(DbKind kind, QString timeZone = {});
  DbKind Kind() const { return kind_; }

  // The database's current local date and time as text "yyyy-mm-dd hh:mm:ss".
  QString CurrentDateTimeText() const;
  // The database's current local date as text "yyyy-mm-dd".
  QString CurrentDateText() const;
  // An expression that reads a "yyyy-mm-dd hh:mm:ss" text column as a date-time value that compares and
  // subtracts (SQLite: Julian day number; PostgreSQL: timestamp).
  QString DateTimeValue(const QString& textExpression) const;
  // Hours between two "yyyy-mm-dd hh:mm:ss" text expressions (later - earlier), as a floating value.
  QString HoursBetween(const QString& earlierText, const QString& laterText) const;
  // A text expression as a whole number; blank or NULL text gives NULL instead of an error.
  QString TextAsInteger(const QString& textExpression) const;
  // "CREATE TEMPORARY TABLE" and the column type of auto-numbered keys.
  QString CreateTemporaryTable() const { return "CREATE TEMPORARY TABLE"; }
  QString AutoNumberKeyType() const;

  // The pattern value of a "contains" search: the typed value between two "%", for a "LIKE :pattern" followed by
  // LikeEscape(). Wildcard characters in the value ("%", "_") stay wildcards, as the callers expect; a "\" is
  // escaped, so that it is itself on both engines (without ESCAPE, PostgreSQL's LIKE takes it for its escape
  // character and SQLite's for a plain one). The pattern is bound as a parameter.
  static QString ContainsPattern(const QString& value);
  // The pattern of the texts that start with `value` itself: its "%", "_" and "\" are escaped, for a
  // "LIKE :pattern" followed by LikeEscape().
  static QString StartsWithPattern(const QString& value);
  static QString LikeEscape() { return " ESCAPE '\\'"; }

 private:
  DbKind kind_;
  QString timeZone_;  // a zone name of letters, digits and "/_+-" only; else empty
};

}  // namespace platform
