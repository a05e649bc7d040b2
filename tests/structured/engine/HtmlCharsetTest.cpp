// The HTML export says which character set its bytes are in, so that an HTML5 parser finds it by itself and
// reads the record's Chinese as it was written.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <fstream>

#include "StorageFixture.h"
#include "platform/text/Cp936.h"

using namespace structured;
using namespace structured::test;

TEST(HtmlExport, AnHtml5ParserFindsTheCharacterSetAndReadsTheChinese) {
  StoredRecord record;
  record.BuildFull();
  const std::string html = WriteNativeText(record.engine, OUTPUT_HTML);
  EXPECT_LT(html.find("charset="), 1024u);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = folder.filePath(QStringLiteral("record.html")).toStdString();
  {
    std::ofstream out(path, std::ios::binary);
    out << html;
  }
  // html5lib's own sniffing of the bytes, as a browser does it (no encoding given), then the body's text.
  const QString script = QStringLiteral(
      "import sys, html5lib\n"
      "data = open(sys.argv[1], 'rb').read()\n"
      "parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder('etree'), namespaceHTMLElements=False)\n"
      "document = parser.parse(data)\n"
      "print(parser.documentEncoding)\n"
      "sys.stdout.buffer.write(''.join(document.find('body').itertext()).encode('utf-8'))\n");
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, QString::fromStdString(path)});
  ASSERT_TRUE(python.waitForFinished(60000));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  const std::string output = python.readAllStandardOutput().toStdString();
  const std::string encoding = output.substr(0, output.find('\n'));
  EXPECT_TRUE(encoding == "gbk" || encoding == "gb18030") << encoding;
  // The chief complaint's title of the record, in UTF-8 as the parser read it.
  EXPECT_NE(output.find(platform::Cp936ToUtf8("\xD6\xF7\xCB\xDF")), std::string::npos) << output;
}
