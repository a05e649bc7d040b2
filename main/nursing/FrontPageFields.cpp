/*
 * Holds the fixed table that ties each front-page column to a numbered form field and its printed
 * caption, together with the loose text lines of the page and tests that classify columns and
 * field numbers. Both lists are built on first request and then handed out by const reference, so
 * callers share one copy. The order of the list is the order of the page, whereas field numbers
 * run separately for Edit, ComboBox and MaskEdit and often jump. The tests do not consult the
 * table but repeat its names and numbers, so renumbering a field in BuildBindings needs the
 * matching change in them.
 */
#include "main/nursing/FrontPageFields.h"

#include <QStringList>

namespace velmora {
namespace {

// Appends the bindings section by section in page order. Each field number may be used once per
// kind of field, because the field name is how a column finds its place; check the computed ranges
// below before taking a free-looking number.
std::vector<FrontPageBinding> BuildBindings() {
  std::vector<FrontPageBinding> b;
  // Column names are plain ASCII, but captions hold Chinese text and must be decoded as UTF-8.
  auto add = [&b](const char* column, const QString& field, const char* caption) {
    b.push_back({QString::fromLatin1(column), field, QString::fromUtf8(caption)});
  };
  auto edit = [](int n) { return QString("Edit%1").arg(n); };
  auto combo = [](int n) { return QString("ComboBox%1").arg(n); };
  auto mask = [](int n) { return QString("MaskEdit%1").arg(n); };
  // Header, patient, admission.
  add("YLJG", edit(1), "医疗机构");
  add("ZZJGDM", edit(2), "组织机构代码");
  add("YLFFFS", combo(1), "医疗付费方式:");
  add("JKKH", edit(3), "健康卡号:");
  add("ZYCS", edit(4), "第    次住院");
  add("PatID", edit(5), "病案号:");
  add("XM", edit(6), "姓名");
  add("XB", combo(2), "性别  1.男2.女");
  add("CSRQ", mask(3), "出生日期");
  add("NL", edit(10), "年龄");
  add("GJ", edit(11), "国籍");
  add("XSENL", edit(12), "（年龄不足1周岁的）      年龄    月");
  // The numbers cross here: the numerator is Edit14 and comes first, the denominator is Edit13.
  // Sorting the entries by number would swap the two on the page.
  add("XSENLR", edit(14), "      月后分数的分子");
  add("XSENLY", edit(13), "      月后分数的分母");
  add("XSECSTZ", edit(15), "新生儿出生体重    克");
  add("XSERYTZ", edit(16), "新生儿入院体重    克");
  add("CSDSF", combo(3), "出生地    省(区、市)");
  add("CSDS", combo(4), "          市");
  add("CSDX", combo(5), "          县");
  add("JGSF", combo(6), "籍贯    省(区、市)");
  add("JGS", combo(7), "          市");
  add("MZ", combo(8), "民族");
  add("SFZH", edit(17), "身份证号");
  add("ZY", combo(9), "职业");
  add("HY", combo(10), "婚姻  1.未婚 2.已婚 3.丧偶4.离婚 9.其他");
  add("XZZ", edit(28), "现 住 址");
  add("XZZDH", edit(18), "电话");
  add("XZZYB", edit(19), "邮编");
  add("HKDZ", edit(29), "户口地址");
  add("HKDZYB", edit(20), "邮编");
  add("GZDWJDZ", edit(21), "工作单位及地址");
  add("GZDWDH", edit(22), "单位电话");
  add("GZDWYB", edit(23), "邮编");
  add("LXRXM", edit(24), "联系人姓名");
  add("LXRGX", combo(17), "关系");
  add("LXRDZ", edit(25), "地址");
  add("LXRDH", edit(26), "电话");
  add("RYTJ", combo(18), "入院途径   1.急诊  2.门诊  3.其他医疗机构转入  9.其他");
  add("ZLLX", combo(26), "治疗类型  1.中医(1.1中医 1.2民族医) 2.中西医 3.西医");
  add("RYSJ", mask(1), "入院时间");
  add("RYKB", edit(31), "入院科别");
  add("RYKB_bf", edit(32), "病房");
  add("ZKKB", edit(33), "转科科别");
  add("CYSJ", mask(2), "出院时间");
  add("CYKB", edit(38), "出院科别");
  add("CYKB_bf", edit(39), "病房");
  add("SJZYTS", edit(40), "实际住院    天");
  add("MJZZD_ZY", edit(41), "门(急)诊诊断(中医诊断)");
  add("MJZZD_ZY_JBBM", edit(42), "疾病编码");
  add("MJZZD", edit(35), "门(急)诊诊断(西医诊断)");
  add("MJZZD_JBBM", edit(36), "疾病编码");
  add("SSLCLJ", combo(11), "实施临床路径  1.中医 2.西医 3.否");
  add("SYYLJGZYZJ", combo(12), "使用医疗机构中药制剂  1.是 2.否");
  add("SYZYZLSB", combo(13), "使用中医诊疗设备  1.是 2.否");
  add("SYZYZLJS", combo(14), "使用中医诊疗技术  1.是 2.否");
  add("BZSZ", combo(15), "辩证施治  1.是 2.否");
  // Discharge diagnoses: seven rows of a left (traditional) and a right (western) half.
  const char* const left[] = {"CYZYZD1", "CYZYZD2", "CYZYZD3", "CYZYZD4", "CYQTZD1", "CYQTZD2", "CYQTZD3"};
  // The column numbers do not match the rows: the right half starts at CYQTZD5 in row one, while
  // CYQTZD1 to CYQTZD3 fill the last three rows of the left half. The pairs therefore come from
  // these arrays and not from a formula.
  const char* const right[] = {"CYQTZD5", "CYQTZD6", "CYQTZD7", "CYQTZD8", "CYQTZD9", "CYQTZD10", "CYQTZD11"};
  const QString leftRow[] = {"主病:", "主证:"}, rightRow[] = {"主要诊断:", "其他诊断:"};
  for (int row = 0; row < 7; ++row) {
    // Each row takes four consecutive Edit numbers: left name, left code, right name, right code.
    // Row 0 uses 43 to 46 and row 6 uses 67 to 70, so names are always odd and codes even, which
    // IsDiagnosisNameField relies on.
    const int first = 43 + 4 * row;
    const QString l = QString::fromLatin1(left[row]), r = QString::fromLatin1(right[row]);
    const QString leftName = "出院中医诊断 " + (row < 2 ? leftRow[row] : QString::number(row + 1));
    const QString rightName = "出院西医诊断 " + (row < 2 ? rightRow[row] : QString::number(row + 1));
    b.push_back({l, edit(first), leftName});
    b.push_back({l + "JBBM", edit(first + 1), "疾病编码"});
    // The left half uses ComboBox19 to 25 and the right half 27 to 33; ComboBox26 between them
    // already belongs to ZLLX.
    b.push_back({l + "RYBQ", combo(19 + row), "入院病情"});
    b.push_back({r, edit(first + 2), rightName});
    b.push_back({r + "JBBM", edit(first + 3), "疾病编码"});
    b.push_back({r + "RYBQ", combo(27 + row), "入院病情"});
  }
  // Further clinical items, staff and quality control.
  add("SSZDDWBYY", edit(77), "损伤、中毒的外部原因");
  add("SSZDDWBYY_JBBM", edit(78), "疾病编码");
  add("BLZD", edit(79), "病理诊断:");
  add("BLZD_JBBM", edit(80), "疾病编码");
  add("BLZDH", edit(82), "病理号");
  add("YWGM", combo(36), "药物过敏  1.无 2.有，过敏药物：");
  add("GMYW", edit(83), "      过敏药物");
  add("SWHZSJ", combo(37), "死亡患者尸检  1.是  2.否");
  add("XX", combo(38), "血型  1.A  2.B  3.O  4.AB  5.不详  6.未查");
  add("RH", combo(39), "Rh  1.阴 2.阳 3.不详 4.未查");
  const char* const staff[][2] = {{"KZR", "科 主 任"},   {"ZRYS", "主任(副主任)医师"}, {"ZYYS", "主治医师"},
                                  {"ZZYS", "住院医师"},  {"ZRHS", "责任护士"},         {"JXYS", "进修医师"},
                                  {"SXYS", "实习医师"},  {"BMY", "编码员"}};
  // The eight staff entries fill Edit84 to Edit91, directly before the quality-control fields 92
  // and 93.
  for (int i = 0; i < 8; ++i) add(staff[i][0], edit(84 + i), staff[i][1]);
  add("BAZL", combo(40), "病案质量  1.甲  2.乙  3.丙");
  add("ZKYS", edit(92), "质控医师");
  add("ZKHS", edit(93), "质控护士");
  add("ZKRQ", mask(4), "质控日期");
  // Operations, eight rows.
  for (int n = 1; n <= 8; ++n) {
    // Each operation row is a block of nine Edit numbers, of which offsets 1 and 7 (98 and 104 in
    // the first row) are not bound. For n = 2, k is 9, so the code is Edit106 and the name
    // Edit109; for n = 8, k is 63 and the name is Edit163.
    const int k = 9 * (n - 1);
    const QString s = QString::number(n);
    const QString row = s + " ";
    b.push_back({"SSJCZBM" + s, edit(97 + k), row + "手术及操作编码"});
    // The eight dates take MaskEdit5 to MaskEdit12, following the four single dates.
    b.push_back({"SSJCZRQ" + s, mask(4 + n), row + "手术及操作日期"});
    b.push_back({"SSJB" + s, edit(99 + k), row + "手术级别"});
    b.push_back({"SSJCZMC" + s, edit(100 + k), row + "手术及操作名称"});
    b.push_back({"SZ" + s, edit(101 + k), row + "手术及操作医师 术者"});
    b.push_back({"YZ" + s, edit(102 + k), row + "手术及操作医师 Ⅰ助"});
    b.push_back({"EZ" + s, edit(103 + k), row + "手术及操作医师 Ⅱ助"});
    b.push_back({"QKYHDJ" + s, combo(40 + n), row + "切口愈合等级"});
    // Rows 2 to 8 use ComboBox51 to 57. The same formula would give row 1 ComboBox50, which is
    // bound to ZZYJH, so row 1 uses ComboBox35 instead.
    b.push_back({"MZFS" + s, combo(n == 1 ? 35 : 49 + n), row + "麻醉方式"});
    b.push_back({"MZYS" + s, edit(105 + k), row + "麻醉医师"});
  }
  // Discharge, readmission, coma.
  add("LYFS", combo(49), "离院方式  1.医嘱离院");
  add("YZZYJSYLJGMC", edit(169), "2.医嘱转院，拟接收医疗机构名称：");
  add("YZZSQJSYLJGMC", edit(170), "3.医嘱转社区卫生服务机构/乡镇卫生院，拟接收医疗机构名称：");
  add("ZZYJH", combo(50), "是否有出院31天内再住院计划   1.无  2.有，目的：");
  add("ZZYMD", edit(171), "      目的");
  const char* const coma[][2] = {{"RYQLNSSSJT", "颅脑损伤患者昏迷时间：入院前    天"},
                                 {"RYQLNSSSJXS", "入院前    小时"},
                                 {"RYQLNSSSJFZ", "入院前    分钟"},
                                 {"RYHLNSSSJT", "入院后    天"},
                                 {"RYHLNSSSJXS", "入院后    小时"},
                                 {"RYHLNSSSJFZ", "入院后    分钟"}};
  for (int i = 0; i < 6; ++i) add(coma[i][0], edit(172 + i), coma[i][1]);
  // Costs.
  const char* const costs[][2] = {
      {"ZYZFY", "住院费用（元）：总费用"},
      {"ZFJE", "（自付金额："},
      {"ZHLYBYLFWF", "1.综合医疗服务类：（1）一般医疗服务费："},
      {"ZHLYBZLCZF", "（2）一般治疗操作费："},
      {"ZHLHLF", "（3）护理费："},
      {"ZHLQTF", "（4）其他费用："},
      {"ZDLBLZDF", "2.诊断类：（5）病理诊断费："},
      {"ZDLSYSZDF", "（6）实验室诊断费："},
      {"ZDLYXXZDF", "（7）影像学诊断费："},
      {"ZDLLCZDXMF", "（8）临床诊断项目费："},
      {"ZLLFSSZLXMF", "3.治疗类：（9）非手术治疗项目费："},
      {"ZLLLCWLZLF", "（临床物理治疗费："},
      {"ZLLSSZLF", "（10）手术治疗费："},
      {"ZLLMZF", "（麻醉费："},
      {"ZLLSSF", "手术费："},
      {"KFLKFF", "4.康复类：（11）康复费："},
      {"ZYLZYZLF", "5.中医类：（12）中医治疗费："},
      {"XYLXYF", "6.西药类：（13）西药费："},
      {"XYLKJYFFY", "（抗菌药物费用："},
      {"ZYYPLCYF", "7.中药类：（14）中成药费："},
      {"ZYYPLZCYF", "（15）中草药费："},
      {"XYZPLXF", "8.血液和血液制品类：（16）血费："},
      {"XYZPLBDBLZPF", "（17）白蛋白类制品费："},
      {"XYZPLQDBLZPF", "（18）球蛋白类制品费："},
      {"XYZPLNXYZLZPF", "（19）凝血因子类制品费："},
      {"XYZPLXBYZLZPF", "（20）细胞因子类制品费："},
      {"HCLJCYYCXCLF", "9.耗材类：（21）检查用一次性医用材料费："},
      {"HCLZLYYCXCLF", "（22）治疗用一次性医用材料费："},
      {"HCLSSYYCXCLF", "（23）手术用一次性医用材料费："},
      {"QTLQTF", "10.其他类：（24）其他费："}};
  // The costs run from Edit178 to Edit207. The bound 30 is written out and must equal the number
  // of pairs above: a smaller one drops costs, a larger one reads past the array.
  for (int i = 0; i < 30; ++i) add(costs[i][0], edit(178 + i), costs[i][1]);
  return b;
}

std::vector<FrontPageLegend> BuildLegends() {
  // The first member names the column whose field the line follows. CYQTZD11RYBQ is the last
  // binding of the diagnosis rows, so its legend closes that block. The entries with a null
  // QString go to the end of the page in the order given here.
  return {
      {"CYQTZD11RYBQ", "入院病情：1.有，2.临床未确定，3.情况不明，4.无"},
      {"YZZSQJSYLJGMC", "4.非医嘱离院5.死亡9.其他"},
      {QString(), "说明："},
      {QString(), "（一）医疗付费方式  1.城镇职工基本医疗保险  2.城镇居民基本医疗保险 3.新型农村合作医疗 4.贫困救助  "
                  "5.商业医疗保险  6.全公费  7.全自费  8.其他社会保险  9.其他"},
      {QString(), "（二）凡可由医院信息系统提供住院费用清单的，住院病案首页中可不填写“住院费用”。"},
  };
}

}  // namespace

const std::vector<FrontPageBinding>& FrontPageBindings() {
  // The static local is initialised once, even with concurrent first calls, and lives until the
  // program ends, so callers may keep the reference.
  static const std::vector<FrontPageBinding> bindings = BuildBindings();
  return bindings;
}

const std::vector<FrontPageLegend>& FrontPageLegends() {
  static const std::vector<FrontPageLegend> legends = BuildLegends();
  return legends;
}

bool IsFrontPageOptionalDate(const QString& column) {
  // The prefix test covers the numbered operation dates SSJCZRQ1 to SSJCZRQ8 in one go; any new
  // column starting with SSJCZRQ would also be treated as an optional date.
  return column.compare("ZKRQ", Qt::CaseInsensitive) == 0 || column.startsWith("SSJCZRQ", Qt::CaseInsensitive);
}

bool IsFrontPageDateColumn(const QString& column) {
  // Every optional date is also a date column, while CSRQ is a date without the special empty
  // value.
  return column.compare("CSRQ", Qt::CaseInsensitive) == 0 || IsFrontPageOptionalDate(column);
}

bool IsFrontPageDateTimeColumn(const QString& column) {
  return column.compare("RYSJ", Qt::CaseInsensitive) == 0 || column.compare("CYSJ", Qt::CaseInsensitive) == 0;
}

bool IsDiagnosisNameField(int number) {
  // These four are the single diagnosis names outside the seven rows: MJZZD (35), MJZZD_ZY (41),
  // SSZDDWBYY (77) and BLZD (79). Their code fields are the next number up and give false.
  if (number == 35 || number == 41 || number == 77 || number == 79) return true;
  return number >= 43 && number <= 69 && number % 2 == 1;
}

// Operation names sit nine apart from Edit100 on: 109 passes as row 2 because 109 - 100 = 9, while
// 110, the surgeon of that row, fails.
bool IsOperationNameField(int number) { return number >= 100 && number <= 163 && (number - 100) % 9 == 0; }

}  // namespace velmora
