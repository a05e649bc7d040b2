/*
 * Keeps named data sources in an INI-style text file that is read and parsed again on each
 * Register, Remove or Find, with nothing cached between calls. Register and Remove load the
 * sections into memory, change them there and rewrite the whole file; Find turns one section into
 * a DataSource. The reader also records whether the file's mode is private, and Find gives out a
 * stored password only if it is. The functions at the end hold that privacy rule and the choice
 * between an environment password and a stored one.
 */
#include "platform/db/DataSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStringList>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win/Folders.h"

namespace platform {
namespace {

// The reader allocates the whole file in one go, so the size is checked against this limit
// (1,048,576 bytes, itself still accepted) before the buffer is made.
constexpr size_t kMaxFileBytes = 1024 * 1024;

// Entries are a list rather than a map, so a rewrite keeps the order of the lines and also keys
// that this code does not know.
struct Section {
  QString name;
  std::vector<std::pair<QString, QString>> entries;

  // The first of several equal keys wins. A missing key gives an empty string, just as an empty
  // value does; callers that must tell the two apart ask Has().
  QString Value(const QString& key) const {
    for (const auto& [k, v] : entries)
      if (k.compare(key, Qt::CaseInsensitive) == 0) return v;
    return {};
  }
  bool Has(const QString& key) const {
    for (const auto& entry : entries)
      if (entry.first.compare(key, Qt::CaseInsensitive) == 0) return true;
    return false;
  }
};

struct RegistryFile {
  std::vector<Section> sections;
  // Stays true for a missing file, which has no mode to judge and holds no password.
  bool privateMode = true;  // no group or other permission bits
};

// Reads errno, so call it before anything else that may change errno. The three texts go into one
// arg() call, so a "%3" inside the path is not taken for a placeholder.
QString ErrnoText(const char* what, const std::string& path) {
  return QString("%1 %2: %3").arg(what, QString::fromStdString(path), QString::fromLocal8Bit(std::strerror(errno)));
}

// Reads the file; a missing file is an empty registry.
bool ReadRegistry(const std::string& path, RegistryFile* file, QString* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    if (error) *error = ErrnoText("cannot read", path);
    return false;
  }
  struct stat info {};
  // Checks the open descriptor, not the path, so type, size and mode belong to the very file that
  // is read. The type test is needed because a folder can be opened read-only too.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<size_t>(info.st_size) > kMaxFileBytes) {
    ::close(fd);
    if (error) *error = QString("not a data-source settings file: %1").arg(QString::fromStdString(path));
    return false;
  }
  file->privateMode = IsPrivateMode(info.st_mode);
  std::string bytes(static_cast<size_t>(info.st_size), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  // Drops the unused zero bytes when the file turned out shorter than fstat reported.
  bytes.resize(done);
  for (const QString& rawLine : QString::fromUtf8(bytes).split('\n')) {
    const QString line = rawLine.trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      file->sections.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
      continue;
    }
    // Splits at the first '=' only, so "Password=a=b" gives the value "a=b". The index is -1
    // without a '=' and 0 without a key; both are skipped.
    const qsizetype equals = line.indexOf('=');
    if (equals <= 0 || file->sections.empty()) continue;  // stray lines are ignored
    file->sections.back().entries.emplace_back(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
  }
  return true;
}

// Writes a private file through a temporary file beside it and a rename.
bool WriteRegistry(const std::string& path, const RegistryFile& file, QString* error) {
  QByteArray bytes;
  for (const Section& section : file.sections) {
    bytes += "[" + section.name.toUtf8() + "]\n";
    for (const auto& [key, value] : section.entries) {
      QString clean = value;
      // A line break inside a value would start a new line that the reader could take for another
      // key or section: "a\nPort=1" is written as "aPort=1".
      clean.remove('\n').remove('\r');
      bytes += key.toUtf8() + "=" + clean.toUtf8() + "\n";
    }
    bytes += "\n";
  }
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  if (!EnsureFolder(folder)) {
    if (error) *error = ErrnoText("cannot create the folder of", path);
    return false;
  }
  // mkostemp fills in the X characters in place. The temporary file lies in the target's folder
  // because rename cannot cross file systems.
  std::string temporary = path + ".XXXXXX";
  int fd = mkostemp(temporary.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) {
    if (error) *error = ErrnoText("cannot write", path);
    return false;
  }
  bool ok = fchmod(fd, 0600) == 0;
  qsizetype done = 0;
  while (ok && done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n <= 0) ok = false;
    else done += n;
  }
  // The data must reach the disk before the rename, or a crash could leave the real name on an
  // incomplete file.
  ok = ok && fsync(fd) == 0;
  // close() stands on the left so that it runs even after a failed write.
  ok = (::close(fd) == 0) && ok;
  // Reached only when every earlier step succeeded; until here the old file is untouched.
  ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    // The message is built before unlink, which could overwrite errno.
    if (error) *error = ErrnoText("cannot write", path);
    ::unlink(temporary.c_str());
  }
  return ok;
}

// The pointer leads into file.sections and is valid only until that vector changes.
Section* FindSection(RegistryFile& file, const QString& name) {
  for (Section& section : file.sections)
    if (section.name.compare(name, Qt::CaseInsensitive) == 0) return &section;
  return nullptr;
}

}  // namespace

DataSourceRegistry::DataSourceRegistry(std::string filePath) : path_(std::move(filePath)) {}

std::string DataSourceRegistry::DefaultPath() { return JoinPath(ConfigFolder(), "DataSources.ini"); }

bool DataSourceRegistry::Register(const DataSource& source, QString* error) {
  if (source.name.trimmed().isEmpty() || source.name.contains(']') || source.name.contains('\n')) {
    if (error) *error = "a data source needs a plain name";
    return false;
  }
  RegistryFile file;
  // Stopping here keeps an unreadable file from being replaced by one that holds just the new
  // entry.
  if (!ReadRegistry(path_, &file, error)) return false;
  Section entry{source.name.trimmed(), {}};
  entry.entries = {{"Driver", DbKindName(source.kind)},
                   {"Database", source.database},
                   {"DefaultDir", source.defaultDir},
                   {"Host", source.host},
                   {"Port", QString::number(source.port)},
                   {"User", source.user},
                   {"Description", source.description}};
  if (Section* old = FindSection(file, source.name.trimmed())) {
    // The old password line must be copied before the assignment below overwrites the section it
    // is in.
    if (old->Has("Password")) entry.entries.emplace_back("Password", old->Value("Password"));
    *old = entry;
  } else {
    file.sections.push_back(entry);
  }
  return WriteRegistry(path_, file, error);
}

bool DataSourceRegistry::Remove(const QString& name, QString* error) {
  RegistryFile file;
  if (!ReadRegistry(path_, &file, error)) return false;
  const auto before = file.sections.size();
  std::erase_if(file.sections, [&](const Section& s) { return s.name.compare(name, Qt::CaseInsensitive) == 0; });
  // Nothing matched, so the file is not rewritten, and a missing one is not created.
  if (file.sections.size() == before) return true;
  return WriteRegistry(path_, file, error);
}

std::optional<DataSource> DataSourceRegistry::Find(const QString& name, QString* error) const {
  RegistryFile file;
  if (!ReadRegistry(path_, &file, error)) return std::nullopt;
  Section* section = FindSection(file, name.trimmed());
  if (!section) {
    if (error) *error = QString("the data source \"%1\" is not registered").arg(name.trimmed());
    return std::nullopt;
  }
  DataSource source;
  source.name = section->name;
  // A section without a Driver line gives empty text here and is refused as well.
  if (!ParseDbKind(section->Value("Driver"), &source.kind)) {
    if (error) *error = QString("the data source \"%1\" names no known driver").arg(source.name);
    return std::nullopt;
  }
  source.database = section->Value("Database");
  source.defaultDir = section->Value("DefaultDir");
  source.host = section->Value("Host");
  bool portOk = false;
  const int port = section->Value("Port").toInt(&portOk);
  // Text that is no number, or one out of range such as 70000, leaves the default of 5432.
  if (portOk && port > 0 && port < 65536) source.port = port;
  source.user = section->Value("User");
  source.description = section->Value("Description");
  // Only an entry with a Password line needs a private file; the others can be read whatever the
  // mode.
  if (section->Has("Password")) {
    if (!file.privateMode) {
      if (error) *error = ReadableSecretError(path_);
      return std::nullopt;
    }
    source.password = section->Value("Password");
  }
  return source;
}

// A variable that is set but empty still wins and gives an empty password; the entry's own is used
// only when the variable is unnamed or unset.
QString ResolvePassword(const DataSource& source, const QString& variable) {
  if (!variable.isEmpty())
    if (const char* fromEnvironment = std::getenv(variable.toUtf8().constData()))
      return QString::fromUtf8(fromEnvironment);
  return source.password;
}

// 077 covers the group and other bits: 0640 leaves 040 and fails, 0600 and 0400 leave 0. File-type
// bits lie outside the mask, so a whole st_mode may be passed.
bool IsPrivateMode(unsigned mode) { return (mode & 077) == 0; }

// Any stat failure other than a missing file counts as not private.
bool IsPrivateFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno == ENOENT;
  return IsPrivateMode(info.st_mode);
}

QString ReadableSecretError(const std::string& path) {
  return QString("the settings %1 hold a password but others may read them; make the file private (chmod 600)")
      .arg(QString::fromStdString(path));
}

}  // namespace platform
