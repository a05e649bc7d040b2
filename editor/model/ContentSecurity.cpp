// The guard between a document's content and the machine: settings, questions and the reading of link targets.

#include "editor/model/ContentSecurity.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QUrl>

#include <map>
#include <tuple>

#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"

namespace pellon {

namespace {

constexpr const char* kSecuritySection = "Security";

// The phrase that fills the first place in both messages of ConfirmContentAction. A new action
// needs a case here and in ContentActionKey, or its message has a gap and its setting no key.
QString ActionText(ContentAction action) {
  switch (action) {
    case ContentAction::kRunProgram: return QStringLiteral("运行程序");
    case ContentAction::kOpenLocal: return QStringLiteral("打开本机文件或非网页地址");
    case ContentAction::kSendMail: return QStringLiteral("发送邮件");
    case ContentAction::kCloseHost: return QStringLiteral("关闭程序窗口");
  }
  return {};
}

// Judges by spelling alone, without looking at the disk. The drive test catches C:\a.txt, whose
// colon would otherwise make C look like a scheme.
bool LooksLikeLocalPath(const QString& text) {
  return text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('~')) || text.startsWith(QLatin1Char('\\')) ||
         text.startsWith(QLatin1Char('.')) || (text.size() >= 2 && text[1] == QLatin1Char(':') && text[0].isLetter());
}

}  // namespace

// These strings are the names stored in users' profiles. After renaming one, an existing
// permission is no longer found and the action falls back to refused.
const char* ContentActionKey(ContentAction action) {
  switch (action) {
    case ContentAction::kRunProgram: return "RunPrograms";
    case ContentAction::kOpenLocal: return "OpenLocalFiles";
    case ContentAction::kSendMail: return "SendMail";
    case ContentAction::kCloseHost: return "CloseHost";
  }
  return "";
}

bool IsContentActionAllowed(ContentAction action) {
  // Only the value 1 allows the action; a missing entry counts as 0, and a value such as 2 refuses
  // as well.
  return platform::ApplicationProfile().GetProfileInt(kSecuritySection, ContentActionKey(action), 0) == 1;
}

bool ConfirmContentAction(ContentAction action, const std::string& what) {
  const QString named = QString::fromStdString(what);
  if (!IsContentActionAllowed(action)) {
    platform::ShowMessage(QStringLiteral("文档内容要求%1，安全设置不允许:\n%2").arg(ActionText(action), named),
                          platform::kSystemHintTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
  }
  // Both places are filled in one pass, so a %1 inside the named target is shown as it stands. No
  // is the default button, and only Yes returns true.
  const int answer =
      platform::ShowMessage(QStringLiteral("文档内容要求%1:\n%2\n是否允许?").arg(ActionText(action), named),
                            platform::kSystemHintTitle,
                            platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
  return answer == platform::IDYES;
}

bool ConfirmContentActionOnce(ContentAction action, const std::string& what) {
  static std::map<std::tuple<ContentAction, bool, std::string>, bool> answered;
  // The setting is part of the key: a refusal given while it was off is stored under false, so
  // turning it on leads to a fresh question. Both answers are kept, a No as well as a Yes, until
  // the program ends.
  const auto key = std::make_tuple(action, IsContentActionAllowed(action), what);
  if (const auto it = answered.find(key); it != answered.end()) return it->second;
  const bool allowed = ConfirmContentAction(action, what);
  answered.emplace(key, allowed);
  return allowed;
}

// The order of the tests decides the kind: local paths first, then bare names, then addresses by
// scheme. The result starts as kRefused, so each early return without a kind is a refusal.
LinkTarget ClassifyLinkTarget(const std::string& target) {
  LinkTarget result;
  const QString text = QString::fromStdString(target).trimmed();
  if (text.isEmpty()) return result;
  // The disk is asked too, relative to the current directory, so a bare name that matches an
  // existing file is local and not a web address.
  if (LooksLikeLocalPath(text) || QFileInfo::exists(text)) {
    result.kind = LinkTarget::kLocal;
    result.address = QDir::cleanPath(text).toStdString();
    return result;
  }
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  const qsizetype slash = text.indexOf(QLatin1Char('/'));
  const bool hasScheme = colon > 0 && (slash < 0 || colon < slash);
  if (!hasScheme) {
    const QUrl web(QStringLiteral("http://") + text, QUrl::StrictMode);
    if (!web.isValid() || web.host().isEmpty()) return result;
    result.kind = LinkTarget::kWeb;
    // The encoded form of the parsed address is returned, not the text as typed, so a question can
    // name what will really be opened.
    result.address = web.toString(QUrl::FullyEncoded).toStdString();
    return result;
  }
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) return result;
  const QString scheme = url.scheme().toLower();
  // An http address without a host, such as http:page, fails this test and reaches the last branch
  // as kOther.
  if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty()) {
    result.kind = LinkTarget::kWeb;
    result.address = url.toString(QUrl::FullyEncoded).toStdString();
  } else if (scheme == QLatin1String("mailto")) {
    result.kind = LinkTarget::kMail;
    result.address = url.toString(QUrl::FullyEncoded).toStdString();
  } else if (scheme == QLatin1String("file") && url.isLocalFile()) {
    result.kind = LinkTarget::kLocal;
    result.address = QDir::cleanPath(url.toLocalFile()).toStdString();
  } else if (!scheme.isEmpty()) {
    result.kind = LinkTarget::kOther;
    result.address = url.toString(QUrl::FullyEncoded).toStdString();
  }
  return result;
}

// Double quotes hold a part with spaces together: "C:\My Tools\a.exe" -x gives one program and one
// argument. On false, call is left untouched; on true, its old arguments are replaced.
bool SplitProgramCall(const std::string& commandLine, ProgramCall& call) {
  QStringList parts = QProcess::splitCommand(QString::fromStdString(commandLine));
  if (parts.isEmpty() || parts.front().isEmpty()) return false;
  call.program = parts.takeFirst().toStdString();
  call.arguments.clear();
  for (const QString& part : parts) call.arguments.push_back(part.toStdString());
  return true;
}

namespace {

// One line of the question for a program or an argument: line breaks, tabs, other control characters and the
// characters that break or reorder a line (line and paragraph separators, direction marks) are shown as escapes,
// so that no argument can start a line of its own or hide what follows it.
std::string OnOneLine(const std::string& utf8) {
  QString shown;
  for (const QChar c : QString::fromStdString(utf8)) {
    const QChar::Category category = c.category();
    if (c == u'\n') {
      shown += QStringLiteral("\\n");
    } else if (c == u'\r') {
      shown += QStringLiteral("\\r");
    } else if (c == u'\t') {
      shown += QStringLiteral("\\t");
    } else if (c == u'\\') {
      // Doubling keeps typed text apart from escapes: a backslash followed by n shows as \\n, a
      // real line break as \n.
      shown += QStringLiteral("\\\\");
    } else if (category == QChar::Other_Control || category == QChar::Other_Format ||
               category == QChar::Separator_Line || category == QChar::Separator_Paragraph) {
      shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    } else {
      shown += c;
    }
  }
  return shown.toStdString();
}

}  // namespace

std::string DescribeProgramCall(const ProgramCall& call) {
  std::string text = "程序: " + OnOneLine(call.program);
  // OnOneLine lets no line break through, so the breaks added here are the only ones: a program
  // with two arguments gives exactly three lines.
  for (const std::string& argument : call.arguments) text += "\n参数: " + OnOneLine(argument);
  return text;
}

}  // namespace pellon
