#include "main/nursing/FrontPageFields.h"

#include <QStringList>

namespace velmora {
namespace {

std::vector<FrontPageBinding> BuildBindings() {
  std::vector<FrontPageBinding> b;
  auto add = [&b](const char* column, const QString& field) { b.push_back({QString::fromLatin1(column), field}); };
  auto edit = [](int n) { return QString("Edit%1").arg(n); };
  auto combo = [](int n) { return QString("ComboBox%1").arg(n); };
  auto mask = [](int n) { return QString("MaskEdit%1").arg(n); };
  // Header, patient, admission.
  add("YLJG", edit(1));
  add("ZZJGDM", edit(2));
  add("YLFFFS", combo(1));
  add("JKKH", edit(3));
  add("ZYCS", edit(4));
  add("PatID", edit(5));
  add("XM", edit(6));
  add("XB", combo(2));
  add("CSRQ", mask(3));
  add("NL", edit(10));
  add("GJ", edit(11));
  add("XSENL", edit(12));
  add("XSENLR", edit(14));
  add("XSENLY", edit(13));
  add("XSECSTZ", edit(15));
  add("XSERYTZ", edit(16));
  add("CSDSF", combo(3));
  add("CSDS", combo(4));
  add("CSDX", combo(5));
  add("JGSF", combo(6));
  add("JGS", combo(7));
  add("MZ", combo(8));
  add("SFZH", edit(17));
  add("ZY", combo(9));
  add("HY", combo(10));
  add("XZZ", edit(28));
  add("XZZDH", edit(18));
  add("XZZYB", edit(19));
  add("HKDZ", edit(29));
  add("HKDZYB", edit(20));
  add("GZDWJDZ", edit(21));
  add("GZDWDH", edit(22));
  add("GZDWYB", edit(23));
  add("LXRXM", edit(24));
  add("LXRGX", combo(17));
  add("LXRDZ", edit(25));
  add("LXRDH", edit(26));
  add("RYTJ", combo(18));
  add("ZLLX", combo(26));
  add("RYSJ", mask(1));
  add("RYKB", edit(31));
  add("RYKB_bf", edit(32));
  add("ZKKB", edit(33));
  add("CYSJ", mask(2));
  add("CYKB", edit(38));
  add("CYKB_bf", edit(39));
  add("SJZYTS", edit(40));
  add("MJZZD_ZY", edit(41));
  add("MJZZD_ZY_JBBM", edit(42));
  add("MJZZD", edit(35));
  add("MJZZD_JBBM", edit(36));
  add("SSLCLJ", combo(11));
  add("SYYLJGZYZJ", combo(12));
  add("SYZYZLSB", combo(13));
  add("SYZYZLJS", combo(14));
  add("BZSZ", combo(15));
  // Discharge diagnoses: seven rows of a left (traditional) and a right (western) half.
  const char* const left[] = {"CYZYZD1", "CYZYZD2", "CYZYZD3", "CYZYZD4", "CYQTZD1", "CYQTZD2", "CYQTZD3"};
  const char* const right[] = {"CYQTZD5", "CYQTZD6", "CYQTZD7", "CYQTZD8", "CYQTZD9", "CYQTZD10", "CYQTZD11"};
  for (int row = 0; row < 7; ++row) {
    const int first = 43 + 4 * row;
    const QString l = QString::fromLatin1(left[row]), r = QString::fromLatin1(right[row]);
    b.push_back({l, edit(first)});
    b.push_back({l + "JBBM", edit(first + 1)});
    b.push_back({l + "RYBQ", combo(19 + row)});
    b.push_back({r, edit(first + 2)});
    b.push_back({r + "JBBM", edit(first + 3)});
    b.push_back({r + "RYBQ", combo(27 + row)});
  }
  // Further clinical items, staff and quality control.
  add("SSZDDWBYY", edit(77));
  add("SSZDDWBYY_JBBM", edit(78));
  add("BLZD", edit(79));
  add("BLZD_JBBM", edit(80));
  add("BLZDH", edit(82));
  add("YWGM", combo(36));
  add("GMYW", edit(83));
  add("SWHZSJ", combo(37));
  add("XX", combo(38));
  add("RH", combo(39));
  const char* const staff[] = {"KZR", "ZRYS", "ZYYS", "ZZYS", "ZRHS", "JXYS", "SXYS", "BMY"};
  for (int i = 0; i < 8; ++i) add(staff[i], edit(84 + i));
  add("BAZL", combo(40));
  add("ZKYS", edit(92));
  add("ZKHS", edit(93));
  add("ZKRQ", mask(4));
  // Operations, eight rows.
  for (int n = 1; n <= 8; ++n) {
    const int k = 9 * (n - 1);
    const QString s = QString::number(n);
    b.push_back({"SSJCZBM" + s, edit(97 + k)});
    b.push_back({"SSJCZRQ" + s, mask(4 + n)});
    b.push_back({"SSJB" + s, edit(99 + k)});
    b.push_back({"SSJCZMC" + s, edit(100 + k)});
    b.push_back({"SZ" + s, edit(101 + k)});
    b.push_back({"YZ" + s, edit(102 + k)});
    b.push_back({"EZ" + s, edit(103 + k)});
    b.push_back({"QKYHDJ" + s, combo(40 + n)});
    b.push_back({"MZFS" + s, combo(n == 1 ? 35 : 49 + n)});
    b.push_back({"MZYS" + s, edit(105 + k)});
  }
  // Discharge, readmission, coma.
  add("LYFS", combo(49));
  add("YZZYJSYLJGMC", edit(169));
  add("YZZSQJSYLJGMC", edit(170));
  add("ZZYJH", combo(50));
  add("ZZYMD", edit(171));
  const char* const coma[] = {"RYQLNSSSJT", "RYQLNSSSJXS", "RYQLNSSSJFZ", "RYHLNSSSJT", "RYHLNSSSJXS", "RYHLNSSSJFZ"};
  for (int i = 0; i < 6; ++i) add(coma[i], edit(172 + i));
  // Costs.
  const char* const costs[] = {"ZYZFY",         "ZFJE",          "ZHLYBYLFWF",    "ZHLYBZLCZF",   "ZHLHLF",
                               "ZHLQTF",        "ZDLBLZDF",      "ZDLSYSZDF",     "ZDLYXXZDF",    "ZDLLCZDXMF",
                               "ZLLFSSZLXMF",   "ZLLLCWLZLF",    "ZLLSSZLF",      "ZLLMZF",       "ZLLSSF",
                               "KFLKFF",        "ZYLZYZLF",      "XYLXYF",        "XYLKJYFFY",    "ZYYPLCYF",
                               "ZYYPLZCYF",     "XYZPLXF",       "XYZPLBDBLZPF",  "XYZPLQDBLZPF", "XYZPLNXYZLZPF",
                               "XYZPLXBYZLZPF", "HCLJCYYCXCLF",  "HCLZLYYCXCLF",  "HCLSSYYCXCLF", "QTLQTF"};
  for (int i = 0; i < 30; ++i) add(costs[i], edit(178 + i));
  return b;
}

}  // namespace

const std::vector<FrontPageBinding>& FrontPageBindings() {
  static const std::vector<FrontPageBinding> bindings = BuildBindings();
  return bindings;
}

bool IsFrontPageOptionalDate(const QString& column) {
  return column.compare("ZKRQ", Qt::CaseInsensitive) == 0 || column.startsWith("SSJCZRQ", Qt::CaseInsensitive);
}

bool IsFrontPageDateColumn(const QString& column) {
  return column.compare("CSRQ", Qt::CaseInsensitive) == 0 || IsFrontPageOptionalDate(column);
}

bool IsFrontPageDateTimeColumn(const QString& column) {
  return column.compare("RYSJ", Qt::CaseInsensitive) == 0 || column.compare("CYSJ", Qt::CaseInsensitive) == 0;
}

bool IsDiagnosisNameField(int number) {
  if (number == 35 || number == 41 || number == 77 || number == 79) return true;
  return number >= 43 && number <= 69 && number % 2 == 1;
}

bool IsOperationNameField(int number) { return number >= 100 && number <= 163 && (number - 100) % 9 == 0; }

}  // namespace velmora
