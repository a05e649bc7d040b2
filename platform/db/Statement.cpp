/*
 * Runs one SQL text, any number of times, and steps through its rows. Run() sends PostgreSQL
 * statements straight through libpq, turning named placeholders into numbered ones and each value
 * into a typed parameter; other databases go through QSqlQuery. The two paths leave their rows in
 * pg_ or query_, and Next(), Value(), IsNull() and RowsAffected() look at pg_ first. Each Run()
 * discards the rows of the one before, and Next() has to be called before the first value is read.
 */
#include "platform/db/Statement.h"

#include <libpq-fe.h>

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/SqlRun.h"

namespace platform {
namespace {

// Type numbers of the PostgreSQL catalogue (pg_type) that values are read and sent as.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700;

bool NameChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }

// The statement with each ":name" outside quotes and comments replaced by "$n"; `names` gets the name of each
// number in turn (a name used twice keeps its number). "::" (a cast) is no placeholder.
QString Numbered(const QString& sql, QStringList* names) {
  // For example, "a = :x AND b = :y OR c = :x" becomes "a = $1 AND b = $2 OR c = $1", with names
  // holding ":x" and ":y", colons included.
  QString out;
  out.reserve(sql.size() + 16);
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql[i];
    if (c == '\'' || c == '"') {  // a text or a quoted name, its doubled quotes included
      const qsizetype start = i++;
      while (i < n && !(sql[i] == c && (i + 1 >= n || sql[i + 1] != c))) i += sql[i] == c ? 2 : 1;
      // Steps past the closing quote; the limit matters when the quote is never closed and i
      // already stands at the end.
      i = std::min(i + 1, n);
      out += QStringView(sql).mid(start, i - start);
      continue;
    }
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      const qsizetype end = sql.indexOf('\n', i);
      const qsizetype stop = end < 0 ? n : end;
      out += QStringView(sql).mid(i, stop - i);
      i = stop;
      continue;
    }
    if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const qsizetype end = sql.indexOf("*/", i + 2);
      const qsizetype stop = end < 0 ? n : end + 2;
      out += QStringView(sql).mid(i, stop - i);
      i = stop;
      continue;
    }
    // Both colons are consumed together. Taken singly, the second one in "x::int" would start a
    // placeholder named ":int".
    if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
      out += "::";
      i += 2;
      continue;
    }
    if (c == ':' && i + 1 < n && NameChar(sql[i + 1])) {
      qsizetype end = i + 1;
      while (end < n && NameChar(sql[end])) ++end;
      const QString name = sql.mid(i, end - i);
      qsizetype number = names->indexOf(name);
      if (number < 0) {
        names->append(name);
        number = names->size() - 1;
      }
      // Positions in names count from 0, PostgreSQL's parameters from 1.
      out += '$' + QString::number(number + 1);
      i = end;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// Names may be bound with or without the colon. An exact match wins over one that differs in case;
// with neither, the null pointer makes ParameterOf() send NULL. The pointer leads into bindings
// and is valid only as long as they are.
const QVariant* BoundValue(const Bindings& bindings, const QString& name) {
  for (const auto& [bound, value] : bindings)
    if ((bound.startsWith(':') ? bound : ":" + bound) == name) return &value;
  for (const auto& [bound, value] : bindings)
    if ((bound.startsWith(':') ? bound : ":" + bound).compare(name, Qt::CaseInsensitive) == 0) return &value;
  return nullptr;
}

// One parameter as PostgreSQL takes it: its text (or bytes), its type (0: the server infers it from where it
// stands, as for a quoted literal) and whether it is bytes.
struct Parameter {
  QByteArray bytes;
  Oid type = 0;
  bool null = false;
  bool binary = false;
};

Parameter ParameterOf(const QVariant* value) {
  Parameter p;
  if (value == nullptr || !value->isValid() || value->isNull()) {
    // A null text binds as an empty text, as on SQLite; any other null as NULL.
    if (value != nullptr && value->typeId() == QMetaType::QString) return p;
    p.null = true;
    return p;
  }
  switch (value->typeId()) {
    case QMetaType::Bool:
      p.type = kBool;
      p.bytes = value->toBool() ? "t" : "f";
      break;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
      bool ok = false;
      const qlonglong number = value->toLongLong(&ok);
      if (!ok) {  // beyond a 64-bit signed number: as text, for the server to refuse or take
        p.bytes = value->toString().toUtf8();
        break;
      }
      // The smaller type is chosen where the number fits, because PostgreSQL does not implicitly
      // narrow int8 for a function that takes int4. So 5 goes as int4 and 3000000000 as int8.
      p.type = number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max() ? kInt4 : kInt8;
      p.bytes = QByteArray::number(number);
      break;
    }
    case QMetaType::Float:
    case QMetaType::Double:
      p.type = kFloat8;
      // 17 significant digits are enough for a double to come back exactly the same.
      p.bytes = QByteArray::number(value->toDouble(), 'g', 17);
      break;
    case QMetaType::QByteArray:
      p.type = kBytea;
      p.bytes = value->toByteArray();
      // Sent as raw bytes, so nothing needs escaping and zero bytes survive.
      p.binary = true;
      break;
    case QMetaType::QDate:
      // Dates and times keep type 0, so the server reads the text as whatever type the column or
      // expression there calls for.
      p.bytes = value->toDate().toString(Qt::ISODate).toUtf8();
      break;
    case QMetaType::QTime:
      p.bytes = value->toTime().toString("hh:mm:ss.zzz").toUtf8();
      break;
    case QMetaType::QDateTime:
      p.bytes = value->toDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz").toUtf8();
      break;
    default:
      p.bytes = value->toString().toUtf8();
      break;
  }
  return p;
}

// Expects results in text format, which both ways of running in Run() ask for; the column's type
// decides how the text is parsed.
QVariant ValueOf(const PGresult* result, int row, int field) {
  if (PQgetisnull(result, row, field)) return {};
  const char* text = PQgetvalue(result, row, field);
  switch (PQftype(result, field)) {
    case kBool:
      return QVariant(text[0] == 't');
    case kInt2:
    case kInt4:
      return QVariant(static_cast<int>(std::strtol(text, nullptr, 10)));
    case kInt8:
      return QVariant(static_cast<qlonglong>(std::strtoll(text, nullptr, 10)));
    case kOid:
      return QVariant(static_cast<uint>(std::strtoul(text, nullptr, 10)));
    case kFloat4:
    case kFloat8:
    case kNumeric: {
      bool ok = false;
      const double number = QByteArray(text).toDouble(&ok);
      // Text that does not parse as a number is returned as it is rather than as 0.
      if (ok) return QVariant(number);
      return QVariant(QString::fromUtf8(text));
    }
    // The ISO parsing of dates and timestamps relies on the session's DateStyle producing ISO
    // output.
    case kDate:
      return QVariant(QDate::fromString(QString::fromLatin1(text), Qt::ISODate));
    case kTime:
      return QVariant(QTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs));
    case kTimestamp:
    case kTimestampTz:
      return QVariant(QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs));
    case kBytea: {
      size_t length = 0;
      // In text format bytea arrives escaped. The decoded buffer belongs to libpq's allocator, so
      // it is copied and then released with PQfreemem(); the length is needed because the data may
      // contain zero bytes.
      unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
      if (bytes == nullptr) return {};
      QByteArray copy(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
      PQfreemem(bytes);
      return QVariant(copy);
    }
    default:
      return QVariant(QString::fromUtf8(text, PQgetlength(result, row, field)));
  }
}

// The length of the values a run sends: bytes in bytes, other values by their text's characters.
quint64 BoundLength(const Bindings& bindings) {
  quint64 length = 0;
  for (const auto& [name, value] : bindings) {
    if (!value.isValid()) continue;
    length += static_cast<quint64>(value.typeId() == QMetaType::QByteArray ? value.toByteArray().size()
                                                                           : value.toString().size());
  }
  return length;
}

}  // namespace

// The rows of one PostgreSQL run, all fetched.
class Statement::PgRows {
 public:
  explicit PgRows(PGresult* result) : result_(result) {}
  ~PgRows() { PQclear(result_); }
  // The object owns the result, and a copy would clear it a second time.
  PgRows(const PgRows&) = delete;
  PgRows& operator=(const PgRows&) = delete;

  PGresult* result_;
  // Stands before the first row until Next() is called.
  int row_ = -1;
};

Statement::Statement(Connection& connection, QString sql) : connection_(connection), sql_(std::move(sql)) {}
// Defined here because destroying the held rows needs the complete PgRows, which this file alone
// defines.
Statement::~Statement() = default;
Statement::Statement(Statement&&) noexcept = default;

void Statement::Run(const Bindings& bindings) {
  // Counted before anything is sent, so failed runs are included.
  ++detail::g_statementsRun;
  detail::g_charactersBound += BoundLength(bindings);
  fields_.clear();
  pg_.reset();
  connection_.Open();
  if (connection_.Kind() == DbKind::PostgreSQL) {
    auto* pg = static_cast<PGconn*>(connection_.PgHandle());
    if (pg == nullptr) throw DbError("the PostgreSQL connection has no handle");
    PGresult* result = nullptr;
    // Without bindings the text goes out unchanged, colons and all, and PQexec() accepts several
    // commands in one string, which PQexecParams() does not.
    if (bindings.empty()) {
      result = PQexec(pg, sql_.toUtf8().constData());
    } else {
      QStringList names;
      const QByteArray text = Numbered(sql_, &names).toUtf8();
      // The pointers in values lead into these byte arrays, so they have to live until
      // PQexecParams() returns.
      std::vector<Parameter> parameters;
      parameters.reserve(names.size());
      for (const QString& name : names) parameters.push_back(ParameterOf(BoundValue(bindings, name)));
      std::vector<Oid> types;
      std::vector<const char*> values;
      std::vector<int> lengths, formats;
      for (const Parameter& p : parameters) {
        types.push_back(p.type);
        // To libpq a null pointer means NULL. An empty QByteArray still gives a valid pointer, so
        // an empty text stays distinct from NULL.
        values.push_back(p.null ? nullptr : p.bytes.constData());
        lengths.push_back(static_cast<int>(p.bytes.size()));
        formats.push_back(p.binary ? 1 : 0);
      }
      result = PQexecParams(pg, text.constData(), static_cast<int>(parameters.size()), types.data(), values.data(),
                            lengths.data(), formats.data(), 0);
    }
    // libpq returns no result at all when it runs out of memory or cannot send the command; the
    // message then comes from the connection.
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
      const QString message = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(pg)).trimmed();
      const QString state = result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
      // The message and the SQLSTATE are copied out first, because they point into the result.
      // Fail() must not return, since the lines after this block use the result.
      PQclear(result);
      connection_.Fail(message, state);
    }
    pg_ = std::make_unique<PgRows>(result);
    for (int i = 0; i < PQnfields(result); ++i) fields_ << QString::fromUtf8(PQfname(result, i));
    return;
  }

  if (!query_) {
    query_ = std::make_unique<QSqlQuery>(connection_.Database());
    // Rows are read once from front to back, so the driver need not keep those already passed;
    // this has to be set before the query runs.
    query_->setForwardOnly(true);
  }
  if (bindings.empty()) {
    // Executing the text directly replaces whatever the query had prepared, so the next run with
    // bindings must prepare again.
    prepared_ = false;
    if (!query_->exec(sql_)) throw DbError(query_->lastError().text());
  } else {
    if (!prepared_) {
      if (!query_->prepare(sql_)) throw DbError(query_->lastError().text());
      prepared_ = true;
    }
    for (const auto& [name, value] : bindings) {
      QVariant bound = value;
      // A null QString would bind as NULL; the empty one gives the same result as ParameterOf()
      // does for PostgreSQL.
      if (bound.typeId() == QMetaType::QString && bound.toString().isNull()) bound = QString("");
      query_->bindValue(name.startsWith(':') ? name : ":" + name, bound);
    }
    if (!query_->exec()) throw DbError(query_->lastError().text());
  }
  const QSqlRecord record = query_->record();
  for (int i = 0; i < record.count(); ++i) fields_ << record.fieldName(i);
}

// PostgreSQL gives the count as text, empty for commands that have none, which reads as 0. Qt may
// report -1 when the number is unknown, so callers should test for less than 1.
int Statement::RowsAffected() const {
  if (pg_) {
    const char* count = PQcmdTuples(pg_->result_);
    return count && *count ? std::atoi(count) : 0;
  }
  return query_ ? query_->numRowsAffected() : 0;
}

bool Statement::Next() {
  if (pg_) {
    // Stops one past the last row, so further calls keep returning false: with 2 rows, row_ goes
    // 0, 1, 2 and stays at 2.
    if (pg_->row_ < PQntuples(pg_->result_)) ++pg_->row_;
    return pg_->row_ < PQntuples(pg_->result_);
  }
  return query_ && query_->next();
}

QVariant Statement::Value(int field) const {
  if (pg_) {
    // Before the first row, after the last or for an unknown field the answer is the invalid
    // QVariant, the same as for a NULL.
    if (pg_->row_ < 0 || pg_->row_ >= PQntuples(pg_->result_) || field < 0 || field >= PQnfields(pg_->result_))
      return {};
    return ValueOf(pg_->result_, pg_->row_, field);
  }
  return query_ ? detail::Normalized(query_->value(field)) : QVariant();
}

bool Statement::IsNull(int field) const {
  if (pg_) {
    if (pg_->row_ < 0 || pg_->row_ >= PQntuples(pg_->result_) || field < 0 || field >= PQnfields(pg_->result_))
      return true;
    return PQgetisnull(pg_->result_, pg_->row_, field) != 0;
  }
  return !query_ || query_->isNull(field);
}

// Lets go of the rows but keeps the SQL and any prepared query, so Run() can be called again.
void Statement::Finish() {
  pg_.reset();
  if (query_) query_->finish();
}

}  // namespace platform
