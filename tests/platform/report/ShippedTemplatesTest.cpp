// The templates shipped in data/reports: each is read without error and prints every value its printing form
// hands over.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/report/Report.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace platform;

// Runs the shipped templates through the report engine with sample patient data and checks page
// text, page counts, the shrinking of long names, PDF output and the built copies.
// ShippedTemplates holds the cases three of the tests loop over; OneRow turns a case's pairs into
// a data set and Answering turns its variables into a callback. A report is loaded first, then
// given its data, then prepared, and only then are its pages read, drawn or exported. The tests
// share no state, since the table is rebuilt on each call and each template gets a new Report.
// Templates are loaded from the source tree, not from the built folder.
QString ShippedFolder() { return QString::fromStdString(velmora::test::SourceRoot()) + QStringLiteral("/data/reports"); }

// One case of the table. The cases are filled in by position, so the order of the fields matters,
// and pages stands last so that a one-page sheet can leave it out. The file name points to a
// string literal, which lives as long as the program, so cases can be copied freely.
struct Shipped {
  const char16_t* file;
  // The order of the pairs becomes the column order of the data set. Values are text or numbers,
  // so the formatting of a number such as 1.5 is tested as well.
  std::vector<std::pair<QString, QVariant>> row;   // columns of one data row and their values
  std::vector<std::pair<QString, QString>> variables;
  // Looked for as parts of the joined text of all pages. An entry that holds both label and value,
  // such as "姓名：赵六", also proves that the two are printed side by side.
  std::vector<QString> printed;                     // texts the pages must show
  // The exact number PrepareReport must return, both with the sample row and with no data set at
  // all.
  int pages = 1;
};

// Answers for the two sheets filled from PrescriptionRow. The patient's name reaches them through
// the callback and not through a column, so the long-name test, which changes only columns, leaves
// these two sheets with the short name.
std::vector<std::pair<QString, QString>> PatientVariables() {
  return {{QStringLiteral("xm"), QStringLiteral("赵六")},       {QStringLiteral("xb"), QStringLiteral("女")},
          {QStringLiteral("nl"), QStringLiteral("45岁")},       {QStringLiteral("zyks"), QStringLiteral("内科")},
          {QStringLiteral("ryrq"), QStringLiteral("2024-03-01 10:00")}, {QStringLiteral("yymc"), QStringLiteral("第一人民医院")}};
}

// One row serves two sheets that format it differently: "2024-03-02 09:15:00" is expected as
// "开具时间：2024-03-02 09:15" on W_住院处方 and as "03-02 09:15" on W_治疗单. Amount and unit are separate
// columns that must print joined, so 1.5 and "g" give "1.5g".
std::vector<std::pair<QString, QVariant>> PrescriptionRow() {
  return {{QStringLiteral("PatId"), QStringLiteral("0000012345")}, {QStringLiteral("yzlr"), QStringLiteral("头孢呋辛钠")},
          {QStringLiteral("zxpl"), QStringLiteral("bid")},          {QStringLiteral("ycjl"), 1.5},
          {QStringLiteral("jldw"), QStringLiteral("g")},            {QStringLiteral("ytyl"), 3},
          {QStringLiteral("yldw"), QStringLiteral("支")},           {QStringLiteral("yyfs"), QStringLiteral("静滴")},
          {QStringLiteral("kzys"), QStringLiteral("钱医生")},       {QStringLiteral("lrsj"), QStringLiteral("2024-03-02 09:15:00")}};
}

// The row for the four order sheets, W_ and X_ alike. Five columns end up in two places: "生理盐水",
// 250, "ml", "静滴" and "qd" must print as the single text "生理盐水 250ml 静滴 qd", while kssj is split
// into "03-02" and "09:15".
std::vector<std::pair<QString, QVariant>> OrderRow(bool longTerm) {
  std::vector<std::pair<QString, QVariant>> row = {
      {QStringLiteral("Patid"), QStringLiteral("0000012345")}, {QStringLiteral("kssj"), QStringLiteral("2024-03-02 09:15")},
      {QStringLiteral("yzlr"), QStringLiteral("生理盐水")},    {QStringLiteral("ycjl"), 250},
      {QStringLiteral("jldw"), QStringLiteral("ml")},          {QStringLiteral("yyfs"), QStringLiteral("静滴")},
      {QStringLiteral("zxpl"), QStringLiteral("qd")},          {QStringLiteral("fzbz"), QStringLiteral("┓")},
      {QStringLiteral("kzys"), QStringLiteral("钱医生")},      {QStringLiteral("gzhs"), QStringLiteral("孙护士")},
      {QStringLiteral("PatName"), QStringLiteral("赵六")},     {QStringLiteral("Sex"), QStringLiteral("女")},
      {QStringLiteral("Age"), QStringLiteral("45")},           {QStringLiteral("MedOffice"), QStringLiteral("内科")},
      {QStringLiteral("BedName"), QStringLiteral("12床")}};
  // The two kinds of sheet differ only in these last columns. The long-term sheet splits its extra
  // time into "03-05" and "16:40"; the other prints zxsj as one text without the seconds, "03-02
  // 10:20".
  if (longTerm) {
    row.insert(row.end(), {{QStringLiteral("tzsjys"), QStringLiteral("2024-03-05 16:40")},
                           {QStringLiteral("tzys"), QStringLiteral("李医生")},
                           {QStringLiteral("tzhs"), QStringLiteral("周护士")}});
  } else {
    row.push_back({QStringLiteral("zxsj"), QStringLiteral("2024-03-02 10:20:00")});
  }
  return row;
}

// Columns that two sheets share, appended to their own by Joined. PatName is the column the
// long-name test overwrites on both.
std::vector<std::pair<QString, QVariant>> Registration() {
  return {{QStringLiteral("PatName"), QStringLiteral("赵六")}, {QStringLiteral("Sex"), QStringLiteral("女")},
          {QStringLiteral("Age"), QStringLiteral("28")},       {QStringLiteral("MedOffice"), QStringLiteral("产科")},
          {QStringLiteral("BedName"), QStringLiteral("3床")}};
}

// Appends b to a copy of a, so the caller's vectors stay as they are. Columns are not compared, so
// the two lists must not name the same one twice.
template <typename T>
std::vector<T> Joined(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The table is written by hand: a template added to the folder is printed by these tests only once
// it has an entry here. Column names differ in case between entries (PatId, Patid, patid, PatID)
// and OneRow passes them on unchanged, so keep the spelling of the entry when editing it.
std::vector<Shipped> ShippedTemplates() {
  // The printed texts show the form after the template's formatting, not the raw value. On W_病案首页
  // the value "1979-05-04 00:00:00" must come out as "1979年05月04日" and "2024-03-01 10:00:00" as
  // "2024年03月01日 10时". When a template's format changes, change the expected text and leave the
  // row alone.
  return {
      {u"W_住院处方.rmf", PrescriptionRow(), PatientVariables(),
       {QStringLiteral("第一人民医院"), QStringLiteral("姓名：赵六"), QStringLiteral("性别：女"), QStringLiteral("年龄：45岁"),
        QStringLiteral("科室：内科"), QStringLiteral("入院日期：2024-03-01 10:00"), QStringLiteral("住院号：0000012345"),
        QStringLiteral("头孢呋辛钠"), QStringLiteral("1.5g"), QStringLiteral("静滴"), QStringLiteral("bid"),
        QStringLiteral("3支"), QStringLiteral("医师：钱医生"), QStringLiteral("开具时间：2024-03-02 09:15")}},
      {u"W_治疗单.rmf", PrescriptionRow(), PatientVariables(),
       {QStringLiteral("第一人民医院"), QStringLiteral("姓名：赵六"), QStringLiteral("性别：女"), QStringLiteral("年龄：45岁"),
        QStringLiteral("科室：内科"), QStringLiteral("入院日期：2024-03-01 10:00"), QStringLiteral("头孢呋辛钠"),
        QStringLiteral("03-02 09:15"), QStringLiteral("1.5g"), QStringLiteral("静滴"), QStringLiteral("bid"),
        QStringLiteral("钱医生"), QStringLiteral("住院号：0000012345")}},
      {u"W_长期医嘱单.rmf", OrderRow(true), {{QStringLiteral("yymc"), QStringLiteral("第一人民医院")}},
       {QStringLiteral("第一人民医院"), QStringLiteral("长 期 医 嘱 单"), QStringLiteral("姓名：赵六"), QStringLiteral("床号：12床"),
        QStringLiteral("住院号：0000012345"), QStringLiteral("科别：内科"), QStringLiteral("03-02"), QStringLiteral("09:15"),
        QStringLiteral("生理盐水 250ml 静滴 qd"), QStringLiteral("┓"), QStringLiteral("钱医生"), QStringLiteral("孙护士"),
        QStringLiteral("03-05"), QStringLiteral("16:40"), QStringLiteral("李医生"), QStringLiteral("周护士")}},
      {u"W_临时医嘱单.rmf", OrderRow(false), {{QStringLiteral("yymc"), QStringLiteral("第一人民医院")}},
       {QStringLiteral("第一人民医院"), QStringLiteral("临 时 医 嘱 单"), QStringLiteral("姓名：赵六"), QStringLiteral("03-02"),
        QStringLiteral("09:15"), QStringLiteral("生理盐水 250ml 静滴 qd"), QStringLiteral("钱医生"),
        QStringLiteral("03-02 10:20"), QStringLiteral("孙护士")}},
      // The interface database's sheets: the same columns from its procedures; one form supplies no hospital name.
      {u"X_长期医嘱单.rmf", OrderRow(true), {},
       {QStringLiteral("长 期 医 嘱 单"), QStringLiteral("姓名：赵六"), QStringLiteral("住院号：0000012345"),
        QStringLiteral("生理盐水 250ml 静滴 qd"), QStringLiteral("03-05"), QStringLiteral("周护士")}},
      {u"X_临时医嘱单.rmf", OrderRow(false), {{QStringLiteral("yymc"), QStringLiteral("第一人民医院")}},
       {QStringLiteral("第一人民医院"), QStringLiteral("临 时 医 嘱 单"), QStringLiteral("生理盐水 250ml 静滴 qd"),
        QStringLiteral("03-02 10:20"), QStringLiteral("孙护士")}},
      {u"W_生命体征单.rmf",
       Joined<std::pair<QString, QVariant>>(
           {{QStringLiteral("patid"), QStringLiteral("0000012345")}, {QStringLiteral("clrq"), QStringLiteral("2024-03-02")},
            {QStringLiteral("clsj"), QStringLiteral("08:00")}, {QStringLiteral("tw"), QStringLiteral("36.8")},
            {QStringLiteral("mb"), QStringLiteral("78")}, {QStringLiteral("xl"), QStringLiteral("80")},
            {QStringLiteral("hx"), QStringLiteral("18")}, {QStringLiteral("hxj"), QStringLiteral("16")},
            {QStringLiteral("xy"), QStringLiteral("120/80")}, {QStringLiteral("xybhd"), QStringLiteral("98")},
            {QStringLiteral("sz"), QStringLiteral("√")}, {QStringLiteral("ytkdx"), QStringLiteral("3.1")},
            {QStringLiteral("ztkdx"), QStringLiteral("3.2")}, {QStringLiteral("ztkgfy"), QStringLiteral("+")},
            {QStringLiteral("ytkgfy"), QStringLiteral("++")}, {QStringLiteral("tx"), QStringLiteral("140")},
            {QStringLiteral("hsqm"), QStringLiteral("孙护士")}, {QStringLiteral("Indate"), QStringLiteral("2024-03-01 10:00:00")}},
           Registration()),
       {{QStringLiteral("yymc"), QStringLiteral("第一人民医院")}},
       {QStringLiteral("第一人民医院"), QStringLiteral("姓名：赵六"), QStringLiteral("科别：产科"), QStringLiteral("住院号：0000012345"),
        QStringLiteral("入院：2024-03-01"), QStringLiteral("2024-03-02"), QStringLiteral("08:00"), QStringLiteral("36.8"),
        QStringLiteral("78"), QStringLiteral("80"), QStringLiteral("18"), QStringLiteral("16"), QStringLiteral("120/80"),
        QStringLiteral("98"), QStringLiteral("√"), QStringLiteral("3.1"), QStringLiteral("3.2"), QStringLiteral("++"),
        QStringLiteral("140"), QStringLiteral("孙护士"), QStringLiteral("注：1清醒√")}},
      {u"W_催产素静点记录单.rmf",
       Joined<std::pair<QString, QVariant>>(
           {{QStringLiteral("PatId"), QStringLiteral("0000012345")}, {QStringLiteral("InDate"), QStringLiteral("2024-03-01 10:00:00")},
            {QStringLiteral("BB"), QStringLiteral("白班")}, {QStringLiteral("RQ"), QStringLiteral("2024-03-02")},
            {QStringLiteral("SJ"), QStringLiteral("09:00")}, {QStringLiteral("XY"), QStringLiteral("110/70")},
            {QStringLiteral("ND"), QStringLiteral("0.5%")}, {QStringLiteral("DS"), QStringLiteral("8")},
            {QStringLiteral("GS"), QStringLiteral("30\"/5'")}, {QStringLiteral("TX"), QStringLiteral("142")},
            {QStringLiteral("TW"), QStringLiteral("LOA")}, {QStringLiteral("XJ"), QStringLiteral("已衔接")},
            {QStringLiteral("GKKZ"), QStringLiteral("3cm")}, {QStringLiteral("TM"), QStringLiteral("未破")},
            {QStringLiteral("XL"), QStringLiteral("头")}, {QStringLiteral("JCTJ"), QStringLiteral("肛查")},
            {QStringLiteral("CL"), QStringLiteral("继续观察")}, {QStringLiteral("CZY"), QStringLiteral("孙护士")}},
           Registration()),
       {{QStringLiteral("yymc"), QStringLiteral("第一人民医院")}},
       {QStringLiteral("第一人民医院"), QStringLiteral("姓名：赵六"), QStringLiteral("入院：2024-03-01"), QStringLiteral("白班"),
        QStringLiteral("2024-03-02"), QStringLiteral("09:00"), QStringLiteral("110/70"), QStringLiteral("0.5%"),
        QStringLiteral("8"), QStringLiteral("30\"/5'"), QStringLiteral("142"), QStringLiteral("LOA"), QStringLiteral("已衔接"),
        QStringLiteral("3cm"), QStringLiteral("未破"), QStringLiteral("头"), QStringLiteral("肛查"), QStringLiteral("继续观察"),
        QStringLiteral("孙护士")}},
      {u"W_护理记录单.rmf",
       {{QStringLiteral("Patid"), QStringLiteral("0000012345")}, {QStringLiteral("CLRQ"), QStringLiteral("2024-03-02")},
        {QStringLiteral("CLSJ"), QStringLiteral("14:00")}, {QStringLiteral("ys"), QStringLiteral("清醒")},
        {QStringLiteral("TW"), QStringLiteral("37.1")}, {QStringLiteral("MB"), QStringLiteral("82")},
        {QStringLiteral("HX"), QStringLiteral("19")}, {QStringLiteral("XY"), QStringLiteral("125/85")},
        {QStringLiteral("XL"), QStringLiteral("84")}, {QStringLiteral("XYBHD"), QStringLiteral("97")},
        {QStringLiteral("XIYANG"), QStringLiteral("2L")}, {QStringLiteral("RLMC"), QStringLiteral("葡萄糖")},
        {QStringLiteral("RLSL"), QStringLiteral("500")}, {QStringLiteral("CLMC"), QStringLiteral("尿")},
        {QStringLiteral("CLSL"), QStringLiteral("300")}, {QStringLiteral("CLYSXZ"), QStringLiteral("淡黄")},
        {QStringLiteral("PFQK"), QStringLiteral("完好")}, {QStringLiteral("GLQK"), QStringLiteral("通畅")},
        {QStringLiteral("BQGCJCS"), QStringLiteral("患者安静入睡，生命体征平稳，继续观察病情变化")},
        {QStringLiteral("HSQM"), QStringLiteral("孙护士")}},
       {},
       {QStringLiteral("护 理 记 录 单"), QStringLiteral("住院号：0000012345"), QStringLiteral("2024-03-02"),
        QStringLiteral("14:00"), QStringLiteral("清醒"), QStringLiteral("37.1"), QStringLiteral("125/85"),
        QStringLiteral("葡萄糖"), QStringLiteral("500"), QStringLiteral("淡黄"), QStringLiteral("完好"), QStringLiteral("通畅"),
        QStringLiteral("患者安静入睡，生命体征平稳，继续观察病情变化"), QStringLiteral("孙护士")}},
      {u"W_病案首页.rmf",
       {{QStringLiteral("PatID"), QStringLiteral("0000012345")}, {QStringLiteral("XM"), QStringLiteral("赵六")},
        {QStringLiteral("XB"), QStringLiteral("2")}, {QStringLiteral("CSRQ"), QStringLiteral("1979-05-04 00:00:00")},
        {QStringLiteral("RYSJ"), QStringLiteral("2024-03-01 10:00:00")}, {QStringLiteral("CYZYZD1"), QStringLiteral("胸痹")},
        {QStringLiteral("CYZYZD1JBBM"), QStringLiteral("BNX030")}, {QStringLiteral("CYQTZD5"), QStringLiteral("冠心病")},
        {QStringLiteral("SSJCZMC1"), QStringLiteral("冠状动脉造影")}, {QStringLiteral("SSJCZRQ1"), QStringLiteral("2024-03-03 00:00:00")},
        {QStringLiteral("ZYZFY"), QStringLiteral("12345.60")}, {QStringLiteral("QTLQTF"), QStringLiteral("78.90")},
        {QStringLiteral("ZKRQ"), QStringLiteral("2024-03-10 00:00:00")}},
       {{QStringLiteral("yymc"), QStringLiteral("第一人民中医院")}},
       {QStringLiteral("第一人民中医院"), QStringLiteral("中 医 住 院 病 案 首 页"), QStringLiteral("0000012345"),
        QStringLiteral("赵六"), QStringLiteral("1979年05月04日"), QStringLiteral("2024年03月01日 10时"),
        QStringLiteral("主病：胸痹"), QStringLiteral("BNX030"), QStringLiteral("主要诊断：冠心病"),
        QStringLiteral("冠状动脉造影"), QStringLiteral("2024-03-03"), QStringLiteral("12345.60"), QStringLiteral("78.90"),
        QStringLiteral("2024年03月10日"), QStringLiteral("第2页  共2页")},
       2},
  };
}

// Splits the pairs into a list of names and a list of values that belong together by position, so
// both must grow in step.
ReportDataSet OneRow(const std::vector<std::pair<QString, QVariant>>& row) {
  QStringList columns;
  std::vector<QVariant> values;
  for (const auto& [column, value] : row) {
    columns << column;
    values.push_back(value);
  }
  // The braces around values make it the single row of the set. Even an empty list of pairs would
  // give one row, without columns, and not a set without rows.
  return ReportDataSet(columns, {values});
}

// Builds the function a report asks for values by name. Names are compared exactly, including
// case, and the first match wins.
ReportValueCallback Answering(const std::vector<std::pair<QString, QString>>& variables) {
  // The list is captured by copy because the callback is called later, during the report's work,
  // when the reference passed in here may no longer be valid.
  return [variables](const QString& name) -> std::optional<QVariant> {
    for (const auto& [variable, value] : variables) {
      if (variable == name) return value;
    }
    // No value at all, as distinct from an empty text, tells the report that the name is unknown
    // here. With an empty list, as for X_长期医嘱单, this is the answer to every name.
    return std::nullopt;
  };
}

TEST(ShippedTemplatesTest, EachTemplatePrintsTheValuesItsFormHandsOver) {
  for (const Shipped& shipped : ShippedTemplates()) {
    const QString file = QString::fromUtf16(shipped.file);
    // Adds the template's name to each failure in this round of the loop; without it a failed
    // check would not say which sheet it concerns.
    SCOPED_TRACE(file.toStdString());
    Report report;
    // A failed ASSERT leaves the whole test, so the templates after this one are not tried. That
    // is wanted here, as a report that did not load has nothing to check.
    ASSERT_EQ(report.LoadFromPath(ShippedFolder() + u'/' + file), Report::LoadResult::Loaded) << report.ErrorText().toStdString();
    report.SetDataSet(OneRow(shipped.row));
    report.SetValueCallback(Answering(shipped.variables));
    ASSERT_EQ(report.PrepareReport(), shipped.pages);
    QString text;
    for (int page = 0; page < report.PageCount(); ++page) {
      // The line break keeps the end of one page and the start of the next from forming an
      // expected text together.
      text += report.Prepared().PageText(page) + u'\n';
      // Drawing is only checked for giving a picture, at a low 72 dpi to keep it quick; what the
      // picture shows is not compared.
      EXPECT_FALSE(report.PageImage(page, 72).isNull());
    }
    // EXPECT instead of ASSERT lists all missing texts of a sheet in one run, together with the
    // text that was really printed.
    for (const QString& expected : shipped.printed) EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  }
}

TEST(ShippedTemplatesTest, ALongPatientNameIsPrintedWholeOnEverySheet) {
  const QString longName = QStringLiteral("阿卜杜热合曼·买买提江");
  int names = 0;
  for (const Shipped& shipped : ShippedTemplates()) {
    const QString file = QString::fromUtf16(shipped.file);
    SCOPED_TRACE(file.toStdString());
    // A copy, because the case itself is const; the loop below changes its values by reference.
    std::vector<std::pair<QString, QVariant>> row = shipped.row;
    for (auto& [column, value] : row)
      if (column == u"PatName" || column == u"xm" || column == u"XM") value = longName;
    Report report;
    ASSERT_EQ(report.LoadFromPath(ShippedFolder() + u'/' + file), Report::LoadResult::Loaded);
    report.SetDataSet(OneRow(row));
    report.SetValueCallback(Answering(shipped.variables));
    ASSERT_GT(report.PrepareReport(), 0);
    // Only the first page is searched for the name.
    for (const PreparedItem& item : report.Prepared().Page(0).items) {
      // The name may stand behind a label in the same item, as in "姓名：" plus the name, so the item
      // is searched and not compared as a whole.
      if (!item.text.contains(longName)) continue;
      ++names;
      // Checks the shrink setting of the item's source, not the drawn size, so it holds whatever
      // the width of the field or the font.
      EXPECT_TRUE(item.source->shrink) << item.text.toStdString() << ": a long name would be cut off";
    }
  }
  // Seven rows carry the name: four order sheets, two sheets through Registration, and W_病案首页 with
  // XM. Without this count the test would pass even if no item held the name. It is a lower bound
  // because a sheet may print the name more than once.
  EXPECT_GE(names, 7) << "every sheet that prints the patient's name";
}

// Neither a data set nor a callback is set, yet the page count must equal that of the filled
// sheet: 2 for W_病案首页 and 1 for the others.
TEST(ShippedTemplatesTest, WithoutRowsTheSheetsPrintAnEmptyPage) {
  for (const Shipped& shipped : ShippedTemplates()) {
    const QString file = QString::fromUtf16(shipped.file);
    Report report;
    ASSERT_EQ(report.LoadFromPath(ShippedFolder() + u'/' + file), Report::LoadResult::Loaded) << file.toStdString();
    EXPECT_EQ(report.PrepareReport(), shipped.pages) << file.toStdString();
  }
}

TEST(ShippedTemplatesTest, ALongListOfOrdersRunsOverNumberedPages) {
  Report report;
  ASSERT_EQ(report.LoadFromPath(ShippedFolder() + QStringLiteral("/W_长期医嘱单.rmf")), Report::LoadResult::Loaded);
  std::vector<std::vector<QVariant>> rows;
  // The number stands between 第 and 条 so that "医嘱第1条" cannot be found inside "医嘱第10条".
  for (int i = 1; i <= 60; ++i) rows.push_back({QStringLiteral("0000012345"), QStringLiteral("医嘱第%1条").arg(i)});
  report.SetDataSet(ReportDataSet({QStringLiteral("Patid"), QStringLiteral("yzlr")}, rows));
  // If all pages hold the same number of rows n, three pages mean 2n < 60 <= 3n, so n lies between
  // 20 and 29. A change to row height or margins in the template can move this count. ASSERT also
  // guards the reading of page index 2 below.
  ASSERT_EQ(report.PrepareReport(), 3);
  EXPECT_TRUE(report.Prepared().PageText(2).contains(QStringLiteral("医嘱第60条")));
  // Pages are counted from 0 in the code and from 1 on paper, so index 2 prints "第3页".
  EXPECT_TRUE(report.Prepared().PageText(2).contains(QStringLiteral("第3页")));
  // Deletes itself and the PDF at the end of the test, so it must stay in scope until the text has
  // been extracted.
  QTemporaryDir folder;
  const QString pdf = folder.filePath(QStringLiteral("orders.pdf"));
  ASSERT_TRUE(report.ExportPdf(pdf));
  // The sheet prints its title with gaps, "长 期 医 嘱 单", so the text is compared with white space
  // removed. PdfText gives an empty string when pdftotext cannot be run, and the checks below then
  // fail; the tool must be installed.
  const QString extracted = report_test::Squeezed(report_test::PdfText(pdf));
  EXPECT_TRUE(extracted.contains(QStringLiteral("长期医嘱单"))) << extracted.toStdString();
  EXPECT_TRUE(extracted.contains(QStringLiteral("医嘱第1条"))) << extracted.toStdString();
  EXPECT_TRUE(extracted.contains(QStringLiteral("医嘱第60条"))) << extracted.toStdString();
}

// The build puts the shipped templates into the folder "frx" beside the program.
TEST(ShippedTemplatesTest, TheBuildCopiesThemBesideTheProgram) {
  const QStringList shipped = QDir(ShippedFolder()).entryList(QDir::Files);
  // A wrong or empty folder gives an empty list, and the loop would then pass without comparing
  // anything.
  ASSERT_FALSE(shipped.isEmpty());
  for (const QString& name : shipped) {
    QFile source(ShippedFolder() + u'/' + name);
    // The folder comes from a macro that must expand to a plain string literal, since
    // QStringLiteral works on literals only.
    QFile copy(QStringLiteral(VELMORA_BUILT_FRX_FOLDER) + u'/' + name);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << copy.fileName().toStdString();
    // Compares the bytes, as neither file is opened in text mode. A template edited without a new
    // build therefore fails here. The loop follows the source folder, so additional files in the
    // built folder do not matter.
    EXPECT_EQ(source.readAll(), copy.readAll()) << name.toStdString();
  }
}

}  // namespace
