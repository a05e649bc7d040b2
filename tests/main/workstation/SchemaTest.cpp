/*
 * Runs EnsureDatabaseInstalled against a scratch database on SQLite and on PostgreSQL and checks
 * the tables, rows and indexes it leaves behind. The fixture hands a fresh database to each test,
 * which typically installs first and then looks at the result through the engine's catalogue or
 * plain SELECTs. The upgrade tests go on to turn that database into an older one, by dropping and
 * creating indexes and adding rows, and then call the same function again. A result of true means
 * that the call installed the database, false that one was already there, even if the call changed
 * its indexes.
 */
#include <QSet>
#include <gtest/gtest.h>

#include "main/workstation/DatabaseSetup.h"
#include "main/workstation/PasswordHash.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "tests/platform/db/DbTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;
using velmora::test::ScratchDatabase;

// Every table of the clinical database with the columns the system reads and writes.
struct TableColumns {
  const char* table;
  // UTF-8 names separated by spaces. Long lists are built from adjacent string literals, which the
  // compiler joins without a separator, so the space at the end of a piece keeps its last name
  // apart from the first name of the next piece.
  const char* columns;
};
// A new table or view needs an entry here, because the number of entries is compared with what
// Tables() returns; an entry listed twice would upset that count. The column check goes one way
// only: a column that exists but is not listed, such as AutoNo of KV_MedType, is not reported.
const TableColumns kTables[] = {
    {"KV_System",
       "xh Type Parameter Notes "},
    {"KV_PatIdLen",
       "PatIdLen "},
    {"KV_Config",
       "PrintY "},
    {"KV_User",
       "UserId UserName PassWord MedOffice Headship Distinction DocNurseType UseFlag MaxNumber "},
    {"KV_MedOffice",
       "DM PYM ZDYM MedOffice "},
    {"KV_Occupation",
       "DM PYM ZDYM Occupation "},
    {"KV_Folk",
       "DM PYM ZDYM Folk "},
    {"KV_Marriage",
       "DM PYM ZDYM Marriage "},
    {"KV_MainDoctor",
       "DM PYM ZDYM MainDoctor "},
    {"KV_BedRoom",
       "XH BedRoom "},
    {"KV_Jbbm",
       "ICD 拼音码 自定义码 疾病名称 编号 "},
    {"KV_OfficeCorrespondence",
       "KvOffice HisOffice "},
    {"KV_ExternalMenu",
       "Menuheader Menuitem ExePath "},
    {"KV_MedType",
       "MedId MedType Flag Traces InitialPage Limit CompletionTime InterfaceCode HoldOperator "
       "comment SelFlag "},
    {"KV_MedTypeNurse",
       "MedType InitialPage "},
    {"KV_MedNote",
       "PatNo PatId PatName InDate MedType DocNurse MedNote Traces MarkState LastPrnName "
       "LastPrnDataTime SuperiorDoc SupSaveDataTime LastDateTime Submit RegDate RW MainDoctor "
       "Operator MainNarrative EditStamp "},
    {"KV_MedNoteOut",
       "PatNo PatId PatName InDate MedType DocNurse MedNote Traces MarkState LastPrnName "
       "LastPrnDataTime SuperiorDoc SupSaveDataTime LastDateTime Submit RegDate RW MainDoctor "
       "Operator MainNarrative PigeonholeDT "},
    {"KV_Templet",
       "TempletNo TempletName TempletType TempletNote Page HsName xb nl xm zyh zyks zzys Operator "
       "HoldOperator CreateDate Flag "},
    {"KV_SmallTemplet",
       "xh tgmc xmmc xmxxnr HoldOperator Operator "},
    {"KV_WriteHelp",
       "TempletNo HelpKey Help HelpNote HoldOperator Operator "},
    {"KV_ClinicProgram",
       "UnitType UnitName JiBingMingCheng Content "},
    {"KV_PatBasInf",
       "PatNo PatId PatName Sex IDNumber Folk Occupation Marriage Birthdate Age AgeUnit "
       "Birthplace BirthplaceCity BirthplaceCounties Native NativeCity CurrentAddress CurrentCity "
       "CurrentCounties CurrAddressTel CurrAddressZipCode AnmeldungAddress AnmelAddCity "
       "AnmelAddCounties AnmelAddZipCode DetailedAddress InHisApproach WorkAddress WorkAddressTel "
       "WorkAddressZipCode Linkman LinkmanRelation LinkmanTel LinkmanAddress MedOffice BedRoom "
       "BedNumber InDate MainDoctor MainNarrative OutpatientDiagnosis Diagnosis1 Diagnosis2 "
       "Diagnosis3 Diagnosis4 PigeonholeTag RegDate Operator BedName FamAddress PigeonholeDT "},
    {"KV_PatBasInfOut",
       "PatNo PatId PatName Sex IDNumber Folk Occupation Marriage Birthdate Age AgeUnit "
       "Birthplace BirthplaceCity BirthplaceCounties Native NativeCity CurrentAddress CurrentCity "
       "CurrentCounties CurrAddressTel CurrAddressZipCode AnmeldungAddress AnmelAddCity "
       "AnmelAddCounties AnmelAddZipCode DetailedAddress InHisApproach WorkAddress WorkAddressTel "
       "WorkAddressZipCode Linkman LinkmanRelation LinkmanTel LinkmanAddress MedOffice BedRoom "
       "BedNumber InDate MainDoctor MainNarrative OutpatientDiagnosis Diagnosis1 Diagnosis2 "
       "Diagnosis3 Diagnosis4 PigeonholeTag RegDate Operator BedName FamAddress PigeonholeDT "},
    {"KV_AllCity",
       "Areacode Province City County "},
    {"KV_Gx",
       "Gx "},
    {"KV_PatSwith",
       "PatNo PatId PatName Sex Age SouMedOffice SouMainDoctor DesMedOffice DesMainDoctor SwDate "},
    {"KV_blth",
       "PatId ShDate ShOperator Note "},
    {"KV_cqyz",
       "Patid InDate zyzh fyzh kssj yzlx yzlr zxpl yyfs ycjl jldw ytyl yldw Dm JJzl Jg Jjje zxks "
       "kzys lrsj gzhs zhzxsj tzys tzsjys tzhs tzsjhs fzbz zxbz shhs tzshhs "},
    {"KV_lsyz",
       "Patid InDate zyzh fyzh kssj yzlx yzlr zxpl yyfs ycjl jldw ytyl yldw Dm JJzl Jg Jjje zxks "
       "kzys lrsj gzhs fzbz zxbz zxsj psjg "},
    {"KV_YZMB",
       "mbbh mbxh mbmc mbpym mbzdym HoldOperator Operator yzlx yzlr dm zxpl ycjl jldw ytyl jjzl "
       "yldw yyfs jg jjje "},
    {"KV_Ypkf",
       "编号 代码 药品名称 规格 别名 拼音码 自定义码 五笔码 入库包装 单价 数量 零售单位 剂量单位 药房名称 "},
    {"KV_Yp",
       "MedNumber MedName SecName Pym zdym wbm Medgg bz dw jldw cfbl jcl grj lsj lsdj dl jx ybfl "
       "nhfl "},
    {"KV_sfxm",
       "sfdm pym zdym xmdl sfxm dw je flag Yblx Hllx sm1 sm2 sm3 "},
    {"KV_MaxXh",
       "bh MaxXh "},
    {"KV_Bz",
       "代码 进货包装 "},
    {"KV_Dw",
       "代码 零售单位 "},
    {"KV_jldw",
       "代码 剂量单位 "},
    {"KV_Ypdl",
       "代码 药品大类 "},
    {"KV_Jx",
       "代码 剂型 "},
    {"KV_Ybfl",
       "代码 医保分类 "},
    {"KV_NHfl",
       "代码 农合分类 "},
    {"KV_Xmdl",
       "代码 项目大类 "},
    {"KV_Yblx",
       "代码 医保类型 "},
    {"KV_Hllx",
       "代码 合疗类型 "},
    {"KV_zxpl",
       "代码 执行频率 "},
    {"KV_yyfs",
       "代码 用药方式 "},
    {"KV_Hs",
       "代码 拼音码 自定义码 护士姓名 护士科室 "},
    {"ZUZ_TWD",
       "xh PatId Clrq Htime cllx kb wljw hx mb xl event eventtime InDate RegDate tag zyts "},
    {"ZUZ_TWDclz",
       "xh PatId Clrq ssts xyam xypm zryl db nl qt tz ps psjg PsTwo PsjgTwo lastqt InDate RegDate "},
    {"KV_Psyp",
       "psyp "},
    {"KV_SMTZGCD",
       "xh patid clrq clsj tw mb xl hx hxj xy xybhd sz ytkdx ztkdx ztkgfy ytkgfy tx hsqm Indate "
       "RegDate "},
    {"KV_CCSDDJLB",
       "xh PatId InDate BB RQ SJ XY ND GS DS TW XJ GKKZ TM XL TX JCTJ CL CZY RegDate "},
    {"KV_HLJLBD",
       "XH Patid InDate CLRQ CLSJ ys TW MB HX XY XL XYBHD XIYANG RLMC RLSL CLMC CLSL CLYSXZ PFQK "
       "GLQK BZ1 BZ2 BQGCJCS HSQM regdate "},
    {"Original",
       "bh PatId InDate Srno ServiceType RecordID IDCard BusinessTypeNO BodyXml License AreaCode "
       "OrgCode OrgName DomainCode DomainName CreateDate UpdateDate HandleMark Pigeonhole "},
    {"KV_Basy",
       "YLJG ZZJGDM YLFFFS JKKH ZYCS PatID InDate XM XB CSRQ NL GJ XSENL XSENLR XSENLY XSECSTZ "
       "XSERYTZ CSDSF CSDS CSDX JGSF JGS MZ SFZH ZY HY XZZ XZZDH XZZYB HKDZ HKDZYB GZDWJDZ GZDWDH "
       "GZDWYB LXRXM LXRGX LXRDZ LXRDH RYTJ ZLLX RYSJ RYKB RYKB_bf ZKKB CYSJ CYKB CYKB_bf SJZYTS "
       "MJZZD_ZY MJZZD_ZY_JBBM MJZZD MJZZD_JBBM SSLCLJ SYYLJGZYZJ SYZYZLSB SYZYZLJS BZSZ CYZYZD1 "
       "CYZYZD1JBBM CYZYZD1RYBQ CYZYZD2 CYZYZD2JBBM CYZYZD2RYBQ CYZYZD3 CYZYZD3JBBM CYZYZD3RYBQ "
       "CYZYZD4 CYZYZD4JBBM CYZYZD4RYBQ CYQTZD1 CYQTZD1JBBM CYQTZD1RYBQ CYQTZD2 CYQTZD2JBBM "
       "CYQTZD2RYBQ CYQTZD3 CYQTZD3JBBM CYQTZD3RYBQ CYQTZD5 CYQTZD5JBBM CYQTZD5RYBQ CYQTZD6 "
       "CYQTZD6JBBM CYQTZD6RYBQ CYQTZD7 CYQTZD7JBBM CYQTZD7RYBQ CYQTZD8 CYQTZD8JBBM CYQTZD8RYBQ "
       "CYQTZD9 CYQTZD9JBBM CYQTZD9RYBQ CYQTZD10 CYQTZD10JBBM CYQTZD10RYBQ CYQTZD11 CYQTZD11JBBM "
       "CYQTZD11RYBQ SSZDDWBYY SSZDDWBYY_JBBM BLZD BLZD_JBBM BLZDH YWGM GMYW SWHZSJ XX RH KZR "
       "ZRYS ZYYS ZZYS ZRHS JXYS SXYS BMY BAZL ZKYS ZKHS ZKRQ SSJCZBM1 SSJCZRQ1 SSJB1 SSJCZMC1 "
       "SZ1 YZ1 EZ1 QKYHDJ1 MZFS1 MZYS1 SSJCZBM2 SSJCZRQ2 SSJB2 SSJCZMC2 SZ2 YZ2 EZ2 QKYHDJ2 "
       "MZFS2 MZYS2 SSJCZBM3 SSJCZRQ3 SSJB3 SSJCZMC3 SZ3 YZ3 EZ3 QKYHDJ3 MZFS3 MZYS3 SSJCZBM4 "
       "SSJCZRQ4 SSJB4 SSJCZMC4 SZ4 YZ4 EZ4 QKYHDJ4 MZFS4 MZYS4 SSJCZBM5 SSJCZRQ5 SSJB5 SSJCZMC5 "
       "SZ5 YZ5 EZ5 QKYHDJ5 MZFS5 MZYS5 SSJCZBM6 SSJCZRQ6 SSJB6 SSJCZMC6 SZ6 YZ6 EZ6 QKYHDJ6 "
       "MZFS6 MZYS6 SSJCZBM7 SSJCZRQ7 SSJB7 SSJCZMC7 SZ7 YZ7 EZ7 QKYHDJ7 MZFS7 MZYS7 SSJCZBM8 "
       "SSJCZRQ8 SSJB8 SSJCZMC8 SZ8 YZ8 EZ8 QKYHDJ8 MZFS8 MZYS8 LYFS YZZYJSYLJGMC YZZSQJSYLJGMC "
       "ZZYJH ZZYMD RYQLNSSSJT RYQLNSSSJXS RYQLNSSSJFZ RYHLNSSSJT RYHLNSSSJXS RYHLNSSSJFZ ZYZFY "
       "ZFJE ZHLYBYLFWF ZHLYBZLCZF ZHLHLF ZHLQTF ZDLBLZDF ZDLSYSZDF ZDLYXXZDF ZDLLCZDXMF "
       "ZLLFSSZLXMF ZLLLCWLZLF ZLLSSZLF ZLLMZF ZLLSSF KFLKFF ZYLZYZLF XYLXYF XYLKJYFFY ZYYPLCYF "
       "ZYYPLZCYF XYZPLXF XYZPLBDBLZPF XYZPLQDBLZPF XYZPLNXYZLZPF XYZPLXBYZLZPF HCLJCYYCXCLF "
       "HCLZLYYCXCLF HCLSSYYCXCLF QTLQTF "},
    {"KV_Ssbm",
       "手术代码 手术名称 拼音码 自定义码 "},
    {"KV_Mzfs",
       "代码 麻醉方式 "},
    {"KV_WorkSpeed",  // the view the work-progress list calls
       "住院号 病人姓名 住院科室 主治医师 病历类型 是否超时 "},
};

class SchemaTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    db_ = std::make_unique<ScratchDatabase>(GetParam());
  }
  // Dereferences db_, so it may be used only once SetUp has created the scratch database. The
  // reference is valid as long as the fixture lives.
  platform::Connection& C() { return db_->Connection(); }
  // Owned by the fixture. GoogleTest builds a new fixture object for each test and parameter, so
  // nothing installed by one test is seen by the next.
  std::unique_ptr<ScratchDatabase> db_;
};

TEST_P(SchemaTest, CreatesEveryTableWithEveryColumn) {
  // Without this check on the still empty database, the same call returning true after the
  // installation would prove nothing.
  EXPECT_FALSE(IsDatabaseInstalled(C()));
  ASSERT_TRUE(EnsureDatabaseInstalled(C(), "secret"));
  EXPECT_TRUE(IsDatabaseInstalled(C()));
  for (const TableColumns& entry : kTables) {
    // A missing table ends the test here, before its columns are asked for. The column check below
    // uses EXPECT instead, so one run names all the missing columns of a table.
    ASSERT_TRUE(C().HasTable(entry.table)) << entry.table;
    QSet<QString> present;
    // Both sides are compared in lower case because PostgreSQL folds unquoted names to lower case
    // while SQLite keeps them as written: MedOffice may come back as medoffice. Chinese names are
    // not affected by toLower.
    for (const QString& column : C().ColumnNames(entry.table)) present.insert(column.toLower());
    for (const QString& column : QString::fromUtf8(entry.columns).split(' ', Qt::SkipEmptyParts))
      EXPECT_TRUE(present.contains(column.toLower())) << entry.table << "." << column.toStdString();
  }
  // No table beyond the listed ones (the engine's own bookkeeping tables aside).
  QStringList installed = C().Tables();
  // SQLite reserves the prefix sqlite_ for its internal tables, for example sqlite_sequence, which
  // it creates for AUTOINCREMENT columns.
  installed.removeIf([](const QString& name) { return name.startsWith("sqlite_"); });
  // Comparing the sizes is enough: the loop has already found each listed table, so an equal count
  // leaves no room for an unlisted one.
  EXPECT_EQ(installed.size(), static_cast<qsizetype>(std::size(kTables)));
}

TEST_P(SchemaTest, TablesAreFoundUnderTheirOtherSpellings) {
  EnsureDatabaseInstalled(C(), "secret");
  // These differ from the names in kTables only in upper and lower case. They are written without
  // quotes, which both engines match regardless of case, provided the tables were not created on
  // PostgreSQL under quoted mixed-case names.
  for (const char* spelling : {"KV_Medtype", "KV_PatbasInf", "KV_CQYZ", "KV_LSYZ", "KV_YPKF", "KV_smalltemplet",
                               "KV_mednote", "KV_basy"})
    EXPECT_NO_THROW(C().Scalar(QString("SELECT COUNT(*) FROM %1").arg(spelling))) << spelling;
  // LIMIT is an SQL keyword, so the column has to be quoted. PostgreSQL matches a quoted name
  // exactly, which means that the column must be stored there as lower-case limit, although
  // kTables writes it as Limit.
  EXPECT_NO_THROW(C().Scalar("SELECT COUNT(*) FROM kv_medtype WHERE \"limit\" = '1'"));
}

TEST_P(SchemaTest, InstallsTheSettingsRowsAndTheAdministrator) {
  // The blanks around the password are deliberate: the check further down passes the same text
  // without them, so the installation has to trim the password before hashing it.
  EnsureDatabaseInstalled(C(), "  初始口令  ");
  struct Setting {
    const char* type;
    const char* value;
  };
  // Only the first element names its type. The element type of the list is deduced from it, and
  // the bare braces that follow are converted to it, so the first one must keep its Setting.
  for (const Setting& s : {Setting{"限定住院号长度", "否"}, {"是否自动生成住院号", "否"}, {"当前住院号", "0"},
                           {"组织机构代码", ""}, {"是否限制转科医师", "否"}, {"删除病历类型", "否"},
                           {"上传访问令牌", ""}, {"上传医院名称", ""}, {"上传地区代码", ""},
                           {"上传业务域代码", ""}, {"上传业务域名称", ""}, {"上传加密密钥", ""}}) {
    platform::Query query(C());
    query.SetSql("SELECT Parameter FROM KV_System WHERE Type = :type");
    query.Bind("type", QString::fromUtf8(s.type));
    query.Open();
    // Exactly one row is required, so a setting installed twice fails as well as a missing one.
    // ASSERT stops the test before a value is read from a result without rows.
    ASSERT_EQ(query.RecordCount(), 1) << s.type;
    EXPECT_EQ(query.Trimmed("Parameter"), QString::fromUtf8(s.value)) << s.type;
  }
  // Fixes only which setting holds the lowest xh, not the order of the others.
  EXPECT_EQ(C().Scalar("SELECT Type FROM KV_System ORDER BY xh LIMIT 1").toString(), "限定住院号长度");
  EXPECT_EQ(C().Scalar("SELECT PrintY FROM KV_Config").toString(), "0");
  EXPECT_EQ(C().Scalar("SELECT PatIdLen FROM KV_PatIdLen").toInt(), 10);
  // The administrator's row checked below carries this office name, so the office must have its
  // own row too.
  EXPECT_EQ(C().Scalar("SELECT COUNT(*) FROM KV_MedOffice WHERE MedOffice = '信息科'").toInt(), 1);

  platform::Query admin(C());
  // There is no WHERE clause, so the count of one also shows that no user besides the
  // administrator was installed.
  admin.SetSql("SELECT UserName, PassWord, MedOffice, Distinction, UseFlag FROM KV_User");
  admin.Open();
  ASSERT_EQ(admin.RecordCount(), 1);
  EXPECT_EQ(admin.Text("UserName"), "Manager");
  EXPECT_EQ(admin.Text("MedOffice"), "信息科");
  EXPECT_TRUE(IsHashedPassword(admin.Text("PassWord")));
  EXPECT_TRUE(CheckPassword("初始口令", admin.Text("PassWord")));
  // A different password must be refused; otherwise the check above would also pass if
  // CheckPassword accepted anything.
  EXPECT_FALSE(CheckPassword("velmora", admin.Text("PassWord")));
}

TEST_P(SchemaTest, InstallsOnlyOnceAndKeepsExistingData) {
  ASSERT_TRUE(EnsureDatabaseInstalled(C(), "a"));
  // The installation writes 0 here, so finding 1 after the second call shows that the settings
  // were not written again.
  C().Execute("UPDATE KV_Config SET PrintY = '1'");
  EXPECT_FALSE(EnsureDatabaseInstalled(C(), "b"));
  EXPECT_EQ(C().Scalar("SELECT PrintY FROM KV_Config").toString(), "1");
  // The second call was given another password; a count of one shows that it did not add a second
  // administrator for it.
  EXPECT_EQ(C().Scalar("SELECT COUNT(*) FROM KV_User").toInt(), 1);
}

TEST_P(SchemaTest, TheAdmissionListsAreIndexedByStateWardDoctorAndNameAlsoOnAnOlderDatabase) {
  // Written in lower case because the catalogue queries lower the stored name but compare it with
  // the bound value as it stands.
  const QStringList indexes = {"kv_patbasinf_i3", "kv_patbasinf_i4", "kv_patbasinf_i6", "kv_patbasinf_i7"};
  const QString catalogue = GetParam() == DbKind::PostgreSQL
                                ? "SELECT COUNT(*) FROM pg_indexes WHERE lower(indexname) = :name"
                                : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND lower(name) = :name";
  // Adds up the hits: a present index contributes 1 and an absent one 0, so a result equal to the
  // size of the list means that none is missing.
  const auto present = [&] {
    int found = 0;
    for (const QString& index : indexes) found += C().Scalar(catalogue, {{":name", index}}).toInt();
    return found;
  };
  ASSERT_TRUE(EnsureDatabaseInstalled(C(), "a"));
  EXPECT_EQ(present(), indexes.size());
  // A database installed by an earlier version lacks them; the next login adds them and keeps its rows.
  // An earlier version's name index without the list order gives way to the one with it.
  for (const QString& index : indexes) C().Execute("DROP INDEX " + index);
  // This index is not in the list above, so present() does not count it, and its removal is
  // checked on its own after the upgrade.
  C().Execute("CREATE INDEX KV_PatBasInf_i5 ON KV_PatBasInf (PatName, PigeonholeTag)");
  C().Execute("INSERT INTO KV_PatBasInf (PatId, PatName, MedOffice, MainDoctor, PigeonholeTag) "
              "VALUES ('0001', '张伟', '内科', '张三', '1')");
  // Confirms that the older state was really produced, so the indexes found after the next call
  // can only come from that call.
  EXPECT_EQ(present(), 0);
  EXPECT_FALSE(EnsureDatabaseInstalled(C(), "b"));
  EXPECT_EQ(present(), indexes.size());
  EXPECT_EQ(C().Scalar(catalogue, {{":name", "kv_patbasinf_i5"}}).toInt(), 0);
  EXPECT_EQ(C().Scalar("SELECT COUNT(*) FROM KV_PatBasInf").toInt(), 1);
  // The login's count of returned records reads the index instead of every admission the ward ever had.
  if (GetParam() == DbKind::SQLite) {
    // EXPLAIN QUERY PLAN and its detail column belong to SQLite, hence the check on the engine. A
    // covering index holds all the columns the query reads, here PigeonholeTag, MainDoctor and
    // MedOffice, so the table itself is not touched. The expected text stops at _i, which leaves
    // open which of the table's indexes is chosen, but it does depend on the spelling the index
    // was created with.
    platform::Query plan(C());
    plan.SetSql("EXPLAIN QUERY PLAN SELECT COUNT(*) FROM KV_PatBasInf WHERE PigeonholeTag = :tag AND "
                "MainDoctor = :doctor AND MedOffice = :office");
    plan.Bind("tag", "1").Bind("doctor", "张三").Bind("office", "内科");
    plan.Open();
    QString details;
    // The plan can have several rows, one for each step, so their texts are joined before
    // searching. The row is a reference to the query's own cursor, which Next moves on.
    for (auto& row = plan.Rows(); !row.Eof(); row.Next()) details += row.Text("detail") + "\n";
    EXPECT_TRUE(details.contains("USING COVERING INDEX KV_PatBasInf_i")) << details.toStdString();
  }
}

// The archived records' list reads the admissions newest first by their 序号, those of a name by name and 序号: a
// new database has both indexes, and an older one gets them at the next login, its rows kept, and loses the two
// indexes the list read before.
TEST_P(SchemaTest, TheArchivedAdmissionsAreIndexedByNumberAndNameAlsoOnAnOlderDatabase) {
  struct Index {
    const char* name;
    // The column list as it must end the stored index definition, in lower case and with one blank
    // after the comma. PostgreSQL generates its definition in that form, while SQLite keeps the
    // text of the CREATE INDEX statement, so the spacing used by the installation matters there.
    const char* columns;
  };
  const Index indexes[] = {{"kv_patbasinfout_i3", "(patno)"}, {"kv_patbasinfout_i4", "(patname, patno)"}};
  // The columns are compared as well as the name, so an index with the right name over other
  // columns counts as absent.
  const QString catalogue = GetParam() == DbKind::PostgreSQL
                                ? "SELECT COUNT(*) FROM pg_indexes WHERE lower(indexname) = :name AND "
                                  "lower(indexdef) LIKE :columns"
                                : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND lower(name) = :name "
                                  "AND lower(sql) LIKE :columns";
  const auto present = [&](const auto& list) {
    int found = 0;
    // The pattern gets a % in front only, so nothing may follow the column list. "(patno)" becomes
    // "%(patno)", which matches "... (PatNo)" in lower case but not "(patname, patno)", because
    // the opening bracket must stand directly before patno.
    for (const Index& index : list)
      found += C().Scalar(catalogue, {{":name", index.name}, {":columns", QString("%") + index.columns}}).toInt();
    return found;
  };
  // Indexes that must be gone after an upgrade and must not appear in a new database either. The
  // entries have to match the two CREATE INDEX statements below, or the count taken before the
  // upgrade fails.
  const Index former[] = {{"kv_mednoteout_i3", "(patno)"}, {"kv_patbasinfout_i2", "(patname)"}};
  ASSERT_TRUE(EnsureDatabaseInstalled(C(), "a"));
  EXPECT_EQ(present(indexes), int(std::size(indexes)));
  EXPECT_EQ(present(former), 0);
  // The database as the version before left it.
  for (const Index& index : indexes) C().Execute(QString("DROP INDEX ") + index.name);
  C().Execute("CREATE INDEX KV_MedNoteOut_i3 ON KV_MedNoteOut (PatNo)");
  C().Execute("CREATE INDEX KV_PatBasInfOut_i2 ON KV_PatBasInfOut (PatName)");
  C().Execute("INSERT INTO KV_MedNoteOut (PatNo, PatId, InDate, MedType, MedNote) VALUES (7, '0001', "
              "'2024-03-01 08:00:00', '入院记录', 'MIME')");
  C().Execute("INSERT INTO KV_PatBasInfOut (PatNo, PatId, PatName, InDate) VALUES (3, '0001', '张伟', "
              "'2024-03-01 08:00:00')");
  // The two counts before the upgrade are the reverse of those expected after it, so the later
  // checks cannot pass on a state that was there already.
  EXPECT_EQ(present(indexes), 0);
  EXPECT_EQ(present(former), int(std::size(former)));
  EXPECT_FALSE(EnsureDatabaseInstalled(C(), "b"));
  EXPECT_EQ(present(indexes), int(std::size(indexes)));
  EXPECT_EQ(present(former), 0);
  EXPECT_EQ(C().Scalar("SELECT MedNote FROM KV_MedNoteOut WHERE PatNo = 7").toString(), "MIME");
  EXPECT_EQ(C().Scalar("SELECT PatName FROM KV_PatBasInfOut WHERE PatNo = 3").toString(), "张伟");
}

// The keys no two rows may hold: an order line's three numbers, a reading's patient, date and time point, the
// per-day values' patient and date, a record's admission and type, a front page's admission, a template's and a phrase's number, a
// vital-signs line's patient, date and time. A second row with a held key is refused on both engines; an older
// database gets the indexes at the next login, unless its rows already share a key: then the login is told which,
// nothing is changed, and the next login tries again.
TEST_P(SchemaTest, RowsThatMustNotShareAKeyAreKeptApartAlsoOnAnOlderDatabase) {
  struct Key {
    const char* index;
    // The plain index that the unique one takes over from, or null where there is none; the checks
    // and statements for it are then skipped.
    const char* replaced;
    const char* insert;  // one row of the key (1001 …)
    const char* told;    // the line the upgrade reports for two such rows
  };
  // The order matters. The report of the upgrade is compared with the told texts in this order,
  // and the last part of the test relies on the KV_cqyz entry being first. In that entry zyzh 1
  // and fyzh 2 appear in the report as 第1组第2条, and 2行 is the number of rows sharing the key.
  const Key keys[] = {
      {"kv_cqyz_u1", "kv_cqyz_i1", "INSERT INTO KV_cqyz (Patid, zyzh, fyzh, yzlr) VALUES ('1001', 1, 2, 'x')",
       "长期医嘱 住院号1001 第1组第2条：2行"},
      {"kv_lsyz_u1", "kv_lsyz_i1", "INSERT INTO KV_lsyz (Patid, zyzh, fyzh, yzlr) VALUES ('1001', 3, 1, 'x')",
       "临时医嘱 住院号1001 第3组第1条：2行"},
      {"zuz_twd_u1", nullptr, "INSERT INTO ZUZ_TWD (PatId, Clrq, Htime, kb) VALUES ('1001', '2024-03-02', 8, 37)",
       "体温单 住院号1001 2024-03-02 时间8：2行"},
      {"zuz_twdclz_u1", nullptr, "INSERT INTO ZUZ_TWDclz (PatId, Clrq, tz) VALUES ('1001', '2024-03-02', '60')",
       "体温单每日数据 住院号1001 2024-03-02：2行"},
      {"kv_templet_u1", nullptr, "INSERT INTO KV_Templet (TempletNo, TempletName) VALUES ('20240301080000', 'x')",
       "病历模板 编号20240301080000：2行"},
      {"kv_smalltemplet_u1", nullptr, "INSERT INTO KV_SmallTemplet (xh, xmmc) VALUES ('20240301080000', 'x')",
       "小模板 编号20240301080000：2行"},
      {"kv_mednote_u1", nullptr,
       "INSERT INTO KV_MedNote (PatId, InDate, MedType) VALUES ('1001', '2024-03-01 08:00:00', '病程记录')",
       "病历 住院号1001 入院时间2024-03-01 08:00:00 病程记录：2行"},
      {"kv_basy_u1", nullptr, "INSERT INTO KV_Basy (PatID, InDate) VALUES ('1001', '2024-03-01 08:00:00')",
       "病案首页 住院号1001 入院时间2024-03-01 08:00:00：2行"},
      {"kv_smtzgcd_u1", nullptr,
       "INSERT INTO KV_SMTZGCD (patid, clrq, clsj, tw) VALUES ('1001', '2024-03-02', '08:00', '37')",
       "生命体征观察单 住院号1001 2024-03-02 08:00：2行"},
  };
  const QString catalogue = GetParam() == DbKind::PostgreSQL
                                ? "SELECT COUNT(*) FROM pg_indexes WHERE lower(indexname) = :name"
                                : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND lower(name) = :name";
  const auto has = [&](const char* index) { return C().Scalar(catalogue, {{":name", index}}).toInt() > 0; };
  ASSERT_TRUE(EnsureDatabaseInstalled(C(), "a"));
  for (const Key& key : keys) {
    SCOPED_TRACE(key.index);
    EXPECT_TRUE(has(key.index));
    if (key.replaced) {
      EXPECT_FALSE(has(key.replaced));
    }
    // The first insert has to succeed, which shows that the statement is valid and that the
    // repeated key is what the second one is refused for. The row stays in the table and is half
    // of the pair needed below.
    C().Execute(key.insert);
    EXPECT_THROW(C().Execute(key.insert), platform::DbError);
  }
  // An earlier version's database: the plain indexes, and rows written twice at two workstations.
  for (const Key& key : keys) {
    // The unique index must go before the insert at the end of this loop, which would otherwise be
    // refused.
    C().Execute(QString("DROP INDEX ") + key.index);
    if (key.replaced) {
      // Only the two order tables have a replaced index, so the prefix is enough to choose between
      // them. Another key with a replaced index would need its own table and columns here.
      C().Execute(QString("CREATE INDEX %1 ON %2 (Patid, zyzh, fyzh)")
                      .arg(key.replaced, QString(key.replaced).startsWith("kv_cqyz") ? "KV_cqyz" : "KV_lsyz"));
    }
    // Together with the row left by the first loop this makes two rows with the same key, the 2行
    // of the expected lines.
    C().Execute(key.insert);
  }
  QStringList shared;
  EXPECT_FALSE(EnsureDatabaseInstalled(C(), "b", &shared));
  QStringList told;
  for (const Key& key : keys) told << key.told;
  // Compares order as well as content: the upgrade must report the shared keys in the order of the
  // list above.
  EXPECT_EQ(shared, told);
  // A refused unique index must leave the plain one in place, so the upgrade may not drop the old
  // index before it knows that the new one can be created.
  for (const Key& key : keys) {
    EXPECT_FALSE(has(key.index)) << key.index;
    if (key.replaced) {
      EXPECT_TRUE(has(key.replaced)) << key.replaced;
    }
  }
  EXPECT_EQ(C().Scalar("SELECT COUNT(*) FROM KV_cqyz").toInt(), 2);  // nothing of the rows is changed
  // Mended by the administrator: the next login makes the keys unique.
  C().Execute("DELETE FROM KV_cqyz WHERE AutoNo = (SELECT MAX(AutoNo) FROM KV_cqyz)");
  // The list still holds the lines of the previous call and is not cleared here, so the call has
  // to replace its content rather than append to it.
  EXPECT_FALSE(EnsureDatabaseInstalled(C(), "c", &shared));
  // Keys are handled independently: KV_cqyz gets its unique index although the others still have
  // shared rows. Only its line, the first, disappears from the report.
  EXPECT_EQ(shared, told.mid(1));
  EXPECT_TRUE(has("kv_cqyz_u1"));
  EXPECT_FALSE(has("kv_cqyz_i1"));
  // One row with this key is left after the DELETE, so a further insert must be refused again.
  EXPECT_THROW(C().Execute(keys[0].insert), platform::DbError);
}

TEST_P(SchemaTest, AFailedInstallationLeavesNothingBehind) {
  C().Execute("CREATE TABLE KV_User (Blocker TEXT)");  // makes the installation fail halfway
  // The exception also shows that a KV_User table alone is not taken for an installed database,
  // since the call would then have returned false.
  EXPECT_THROW(EnsureDatabaseInstalled(C(), "a"), platform::DbError);
  // Tables created before the failure must be gone, which requires the CREATE TABLE statements to
  // run inside a transaction that is rolled back; both engines can undo them.
  EXPECT_FALSE(C().HasTable("KV_System"));
  EXPECT_FALSE(C().HasTable("KV_PatIdLen"));
  // The connection must not be left inside the failed transaction, because the same connection is
  // used for the DROP and the second attempt.
  EXPECT_FALSE(C().InTransaction());
  C().Execute("DROP TABLE KV_User");
  // True means a complete new installation, so the failed attempt left nothing that makes the
  // database look installed.
  EXPECT_TRUE(EnsureDatabaseInstalled(C(), "a"));
}

TEST_P(SchemaTest, AutoNumbersAndBatchKeysWorkOnTheInstalledTables) {
  EnsureDatabaseInstalled(C(), "a");
  for (int i = 0; i < 2; ++i)
    C().Execute("INSERT INTO KV_MedNote (PatId, MedType, MedNote) VALUES (:p, :t, '无内容')",
                {{":p", "0000000001"}, {":t", QString("病程记录%1").arg(i)}});
  // The inserts leave out PatNo, so the database has to supply it. COUNT(DISTINCT) ignores nulls,
  // so 2 means that both numbers are filled in and different.
  EXPECT_EQ(C().Scalar("SELECT COUNT(DISTINCT PatNo) FROM KV_MedNote").toInt(), 2);

  platform::Query grid(C());
  // AutoNo has to be among the selected columns, because the last check reads the generated key
  // from the grid's own row.
  grid.SetSql("SELECT AutoNo, MedId, MedType, Flag, Traces FROM KV_MedType ORDER BY MedId");
  grid.SetBatchTable("KV_MedType");
  grid.Open();
  grid.Rows().Append();
  grid.Rows().SetValue("MedId", "01");
  grid.Rows().SetValue("MedType", "入院记录");
  grid.Rows().SetValue("Flag", "1");
  grid.UpdateBatch();
  // Reads the row with a separate statement, which shows that UpdateBatch stored it and did not
  // merely keep it in the grid.
  EXPECT_EQ(C().Scalar("SELECT MedType FROM KV_MedType WHERE MedId = '01'").toString(), "入院记录");
  // AutoNo was never set on the appended row, so a value here means that UpdateBatch wrote the key
  // generated by the database back into the current row.
  EXPECT_FALSE(grid.Rows().Value("AutoNo").isNull());
}

// The tests above are only patterns until they are instantiated here, once for each engine. The
// name function puts the engine into the test name in place of an index; GoogleTest requires such
// names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Engines, SchemaTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return velmora::test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
