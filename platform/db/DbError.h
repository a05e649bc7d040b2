#pragma once
// The failure of a database operation. The text is the database's own message (or ours for a refused
// identifier, an unknown data source, a missing field); it never holds a bound value or a password.

#include <QString>
#include <stdexcept>

namespace platform {

class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& message);
  QString Message() const { return message_; }

 private:
  QString message_;
};

// A batch found a row it was to change or delete no longer as it was read: another user changed or deleted it
// since. Nothing of the batch is written.
class RowChangedError : public DbError {
 public:
  using DbError::DbError;
};

// The connection to the database server was lost (a server restart, a broken network) or could not be made. The
// connection is closed; the next action on it connects again.
class ConnectionLostError : public DbError {
 public:
  using DbError::DbError;
};

// A statement ran longer than the server allows (the command time-out, statement_timeout) and was cancelled;
// it changed nothing.
class StatementTimeoutError : public DbError {
 public:
  using DbError::DbError;
};

}  // namespace platform
