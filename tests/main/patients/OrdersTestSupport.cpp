/*
 * Builds the database rows and window state that tests of the order forms start from, then offers
 * ways to add orders and templates and to read results back. The constructor stores one admission,
 * puts the same patient into the main window and fills the drug, charge and code tables. AddOrder
 * and AddTemplateLine write directly to the tables through Db(), so no form logic runs on the way.
 * OrderColumn and OrderCount read the same order tables, chosen by the order kind.
 */
#include "tests/main/patients/OrdersTestSupport.h"

#include <QComboBox>

#include "main/workstation/TForm_LongIn.h"
#include "platform/db/Query.h"

namespace velmora::test {

OrdersFixture::OrdersFixture(platform::DbKind kind) : PatientsFixture(kind) {
  // The admission row and the window's context must name the same patient and admission time.
  // AddOrder's rows carry these two values by default as well, so changing only one place would
  // leave the window on a different admission from the stored orders.
  AddAdmission(kPatient, "张小花", "0", "张三", kAdmission);
  SetLoginOperator("内科", "张三");
  TForm_Zck& window = Window();
  window.SetPatId(kPatient);
  window.SetPatName("张小花");
  window.SetSex("女");
  window.SetAgeText("43岁");
  window.SetBedNumber("12");
  window.SetPatOffice("内科");
  window.SetInDate(kAdmission);
  window.SetOutpatientDiagnosis("肺炎");
  window.SetMainDoctor("张三");
  const struct {
    const char *number, *code, *name, *spec, *pinyin, *retailUnit, *doseUnit, *pharmacy;
    // The first drug's pharmacy name has a space on each side while the second has the same name
    // without them, so stock of one pharmacy appears in both spellings. Keep the spaces when
    // editing the table.
    double price;
  } drugs[] = {{"1", "Y001", "阿莫西林胶囊", "0.25g*24", "AMXLJN", "盒", "g", " 西药房 ", 12.5},
               {"2", "Y002", "阿司匹林片", "25mg*100", "ASPLP", "瓶", "mg", "西药房", 8},
               {"3", "Y003", "板蓝根颗粒", "10g*20", "BLGKL", "袋", "g", "中药房", 15}};
  for (const auto& drug : drugs)
    Db().Execute(
        "INSERT INTO KV_Ypkf (编号, 代码, 药品名称, 规格, 拼音码, 单价, 零售单位, 剂量单位, 药房名称) VALUES "
        "(:n, :c, :name, :spec, :p, :price, :retail, :dose, :pharmacy)",
        {{":n", drug.number}, {":c", drug.code}, {":name", drug.name}, {":spec", drug.spec},
         {":p", drug.pinyin}, {":price", drug.price}, {":retail", drug.retailUnit}, {":dose", drug.doseUnit},
         {":pharmacy", drug.pharmacy}});
  Db().Execute("INSERT INTO KV_sfxm (sfdm, pym, zdym, sfxm, dw, je, flag) VALUES ('A01', 'HLF', 'h1', '护理费', "
               "'日', 5, '1')");
  Db().Execute("INSERT INTO KV_sfxm (sfdm, pym, zdym, sfxm, dw, je, flag) VALUES ('A02', 'XYF', 'x1', '吸氧费', "
               "'小时', 3, '0')");
  // Code 02 is inserted before 01, so insertion order and code order differ here. The first
  // element is spelled as std::pair because the braces after it have no type of their own to
  // deduce.
  for (const auto& [code, text] : {std::pair{"02", "bid"}, {"01", "qd"}})
    Db().Execute("INSERT INTO KV_zxpl (代码, 执行频率) VALUES (:c, :t)", {{":c", code}, {":t", text}});
  for (const auto& [code, text] : {std::pair{"01", "口服"}, {"02", "静滴"}})
    Db().Execute("INSERT INTO KV_yyfs (代码, 用药方式) VALUES (:c, :t)", {{":c", code}, {":t", text}});
  for (const auto& [code, text] : {std::pair{"01", "g"}, {"02", "mg"}})
    Db().Execute("INSERT INTO KV_jldw (代码, 剂量单位) VALUES (:c, :t)", {{":c", code}, {":t", text}});
}

void OrdersFixture::SetLoginOperator(const QString& office, const QString& user) {
  QComboBox* offices = Login().ComboBox1;
  // The department is added only when missing, so repeated calls leave no duplicates, and its
  // index is looked up again afterwards because it was -1 before the insertion.
  if (offices->findText(office) < 0) offices->addItem(office);
  offices->setCurrentIndex(offices->findText(office));
  Login().ComboBox2->setEditText(user);
}

void OrdersFixture::AddOrder(patients::OrderKind kind, const OrderRow& row) {
  // Only the long-term table gets tzys and tzhs. The column list, the placeholders and the
  // bindings all branch on this flag and must change together; for other kinds the row's
  // doctorStop and nurseStop are ignored.
  const bool longTerm = kind == patients::OrderKind::LongTerm;
  Db().Execute("INSERT INTO " + patients::OrderTable(kind) +
                   " (Patid, InDate, zyzh, fyzh, kssj, yzlr, kzys, gzhs" + (longTerm ? ", tzys, tzhs" : "") +
                   ") VALUES (:id, :inDate, :g, :l, '2024-01-02 09:00', :content, '张三', :nurse" +
                   (longTerm ? ", :stop, :confirm" : "") + ")",
               longTerm ? platform::Bindings{{":id", row.patId}, {":inDate", row.inDate}, {":g", row.group},
                                             {":l", row.line}, {":content", row.content}, {":nurse", row.nurse},
                                             {":stop", row.doctorStop}, {":confirm", row.nurseStop}}
                        : platform::Bindings{{":id", row.patId}, {":inDate", row.inDate}, {":g", row.group},
                                             {":l", row.line}, {":content", row.content}, {":nurse", row.nurse}});
}

void OrdersFixture::AddTemplateLine(const QString& number, const QVariant& line, const QString& name,
                                    const QString& owner, const QString& content, double jjje,
                                    const QString& operatorName) {
  // A null content is bound as SQL NULL, whereas an empty but non-null string stays an empty text.
  Db().Execute(
      "INSERT INTO KV_YZMB (mbbh, mbxh, mbmc, mbpym, mbzdym, HoldOperator, Operator, yzlx, yzlr, dm, zxpl, ycjl, "
      "jldw, ytyl, jjzl, yldw, yyfs, jg, jjje) VALUES (:bh, :xh, :mc, 'MB', 'm1', :owner, :op, '药品项目', :content, "
      "'Y001', 'qd', 0.5, 'g', 2, 3, '盒', '口服', 4, :jjje)",
      {{":bh", number}, {":xh", line}, {":mc", name}, {":owner", owner}, {":op", operatorName},
       {":content", content.isNull() ? QVariant() : QVariant(content)}, {":jjje", jjje}});
}

// The column name is joined into the SQL text, so it must be a real column, while the patient
// number is bound. NULL is returned as "<null>" to keep it apart from an empty text.
QStringList OrdersFixture::OrderColumn(patients::OrderKind kind, const QString& column, const QString& patId) {
  platform::Query query(Db());
  query.SetSql("SELECT " + column + " FROM " + patients::OrderTable(kind) +
               " WHERE Patid = :id ORDER BY zyzh, fyzh");
  query.Bind("id", patId);
  query.Open();
  QStringList values;
  for (auto& rows = query.Rows(); !rows.Eof(); rows.Next())
    values << (rows.Value(column).isNull() ? QString("<null>") : rows.Text(column));
  return values;
}

int OrdersFixture::OrderCount(patients::OrderKind kind, const QString& patId) {
  return Db()
      .Scalar("SELECT COUNT(*) FROM " + patients::OrderTable(kind) + " WHERE Patid = :id", {{":id", patId}})
      .toInt();
}

// Setting the index from code does not emit activated, so it is emitted by hand. A text not in the
// list passes -1 to both steps.
void Choose(QComboBox* box, const QString& text) {
  const int index = box->findText(text);
  box->setCurrentIndex(index);
  emit box->activated(index);
}

}  // namespace velmora::test
