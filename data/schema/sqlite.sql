-- The clinical database of the ward workstation: every table, for SQLite (the embedded database file).
--
-- Installed in one transaction when the program finds a database without its tables; the same tables exist in
-- the other engine's script. Conventions:
-- - Names are written without quotes, so statements may spell them in any letter case.
-- - The one column whose name is a reserved word, KV_MedType.Limit, is created as "limit" and must be written
--   that way (in double quotes, lower case) in statements.
-- - Texts, dates and times are text ("yyyy-mm-dd hh:mm:ss"); whole numbers integer; amounts and readings are
--   floating numbers; yes/no columns hold 0 or 1.
-- - PatNo, xh, XH and bh are row numbers that the database assigns. Tables that grids edit in batches and that
--   have no such number carry an auto-numbered key AutoNo, by which a batch finds its rows.

-- KV_System: system settings, one row per setting (Type)
CREATE TABLE KV_System (
  xh INTEGER PRIMARY KEY AUTOINCREMENT,
  Type TEXT,
  Parameter TEXT,
  Notes TEXT
);
CREATE INDEX KV_System_i1 ON KV_System (Type);

-- KV_PatIdLen: the configured length of in-patient numbers (one row)
CREATE TABLE KV_PatIdLen (
  PatIdLen INTEGER
);

-- KV_Config: PrintY: "1" once the main window was left through its exit command (one row)
CREATE TABLE KV_Config (
  PrintY TEXT
);

-- KV_User: operators
CREATE TABLE KV_User (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  UserId TEXT,
  UserName TEXT,
  PassWord TEXT,
  MedOffice TEXT,
  Headship TEXT,
  Distinction TEXT,
  DocNurseType TEXT,
  UseFlag TEXT,
  MaxNumber INTEGER
);
CREATE INDEX KV_User_i1 ON KV_User (MedOffice, UserName);

-- KV_MedOffice: departments
CREATE TABLE KV_MedOffice (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  DM TEXT,
  PYM TEXT,
  ZDYM TEXT,
  MedOffice TEXT
);

-- KV_Occupation: occupations
CREATE TABLE KV_Occupation (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  DM TEXT,
  PYM TEXT,
  ZDYM TEXT,
  Occupation TEXT
);

-- KV_Folk: ethnic groups
CREATE TABLE KV_Folk (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  DM TEXT,
  PYM TEXT,
  ZDYM TEXT,
  Folk TEXT
);

-- KV_Marriage: marital states
CREATE TABLE KV_Marriage (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  DM TEXT,
  PYM TEXT,
  ZDYM TEXT,
  Marriage TEXT
);

-- KV_MainDoctor: main doctors
CREATE TABLE KV_MainDoctor (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  DM TEXT,
  PYM TEXT,
  ZDYM TEXT,
  MainDoctor TEXT
);

-- KV_BedRoom: wards
CREATE TABLE KV_BedRoom (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  XH TEXT,
  BedRoom TEXT
);

-- KV_Jbbm: disease codes
CREATE TABLE KV_Jbbm (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  ICD TEXT,
  拼音码 TEXT,
  自定义码 TEXT,
  疾病名称 TEXT,
  编号 TEXT
);

-- KV_OfficeCorrespondence: department names here and in the hospital information system
CREATE TABLE KV_OfficeCorrespondence (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  KvOffice TEXT,
  HisOffice TEXT
);

-- KV_ExternalMenu: external programs offered as menus
CREATE TABLE KV_ExternalMenu (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  Menuheader TEXT,
  Menuitem TEXT,
  ExePath TEXT
);

-- KV_MedType: record types of doctors' documents
CREATE TABLE KV_MedType (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  MedId TEXT,
  MedType TEXT,
  Flag TEXT,
  Traces TEXT,
  InitialPage TEXT,
  "limit" TEXT,
  CompletionTime INTEGER,
  InterfaceCode TEXT,
  HoldOperator TEXT,
  comment TEXT,
  SelFlag INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX KV_MedType_i1 ON KV_MedType (MedType);

-- KV_MedTypeNurse: record types of nurses' documents
CREATE TABLE KV_MedTypeNurse (
  MedType TEXT PRIMARY KEY,
  InitialPage TEXT
);

-- KV_MedNote: record documents of the ward's patients (the save stamp EditStamp and its trigger are added right
-- after the installation, as on an older database: edit-stamp-*.sql)
CREATE TABLE KV_MedNote (
  PatNo INTEGER PRIMARY KEY AUTOINCREMENT,
  PatId TEXT,
  PatName TEXT,
  InDate TEXT,
  MedType TEXT,
  DocNurse TEXT,
  MedNote TEXT,
  Traces TEXT,
  MarkState TEXT,
  LastPrnName TEXT,
  LastPrnDataTime TEXT,
  SuperiorDoc TEXT,
  SupSaveDataTime TEXT,
  LastDateTime TEXT,
  Submit TEXT,
  RegDate TEXT,
  RW TEXT,
  MainDoctor TEXT,
  Operator TEXT,
  MainNarrative TEXT
);
CREATE INDEX KV_MedNote_i1 ON KV_MedNote (PatId, MedType);
CREATE INDEX KV_MedNote_i2 ON KV_MedNote (PatId, InDate);
-- One record of a type per admission.
CREATE UNIQUE INDEX KV_MedNote_u1 ON KV_MedNote (PatId, InDate, MedType);

-- KV_MedNoteOut: record documents of archived admissions
CREATE TABLE KV_MedNoteOut (
  PatNo INTEGER,
  PatId TEXT,
  PatName TEXT,
  InDate TEXT,
  MedType TEXT,
  DocNurse TEXT,
  MedNote TEXT,
  Traces TEXT,
  MarkState TEXT,
  LastPrnName TEXT,
  LastPrnDataTime TEXT,
  SuperiorDoc TEXT,
  SupSaveDataTime TEXT,
  LastDateTime TEXT,
  Submit TEXT,
  RegDate TEXT,
  RW TEXT,
  MainDoctor TEXT,
  Operator TEXT,
  MainNarrative TEXT,
  PigeonholeDT TEXT
);
CREATE INDEX KV_MedNoteOut_i1 ON KV_MedNoteOut (PatId, PatNo);
CREATE INDEX KV_MedNoteOut_i2 ON KV_MedNoteOut (PatId, InDate);

-- KV_Templet: whole-document templates
CREATE TABLE KV_Templet (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  TempletNo TEXT,
  TempletName TEXT,
  TempletType TEXT,
  TempletNote TEXT,
  Page TEXT,
  HsName TEXT,
  xb TEXT,
  nl TEXT,
  xm TEXT,
  zyh TEXT,
  zyks TEXT,
  zzys TEXT,
  Operator TEXT,
  HoldOperator TEXT,
  CreateDate TEXT,
  Flag TEXT
);
CREATE INDEX KV_Templet_i1 ON KV_Templet (TempletNo);
-- A template is found by its number: no two share one.
CREATE UNIQUE INDEX KV_Templet_u1 ON KV_Templet (TempletNo);

-- KV_SmallTemplet: small templates (phrases), enciphered
CREATE TABLE KV_SmallTemplet (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  xh TEXT,
  tgmc TEXT,
  xmmc TEXT,
  xmxxnr TEXT,
  HoldOperator TEXT,
  Operator TEXT
);
CREATE INDEX KV_SmallTemplet_i1 ON KV_SmallTemplet (xh);
-- A phrase is found by its number: no two share one.
CREATE UNIQUE INDEX KV_SmallTemplet_u1 ON KV_SmallTemplet (xh);

-- KV_WriteHelp: writing-assistant texts
CREATE TABLE KV_WriteHelp (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  TempletNo TEXT,
  HelpKey TEXT,
  Help TEXT,
  HelpNote TEXT,
  HoldOperator TEXT,
  Operator TEXT
);
CREATE INDEX KV_WriteHelp_i1 ON KV_WriteHelp (TempletNo);

-- KV_ClinicProgram: treatment plans, enciphered
CREATE TABLE KV_ClinicProgram (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  UnitType TEXT,
  UnitName TEXT,
  JiBingMingCheng TEXT,
  Content TEXT
);
CREATE INDEX KV_ClinicProgram_i1 ON KV_ClinicProgram (UnitType, UnitName, JiBingMingCheng);

-- KV_PatBasInf: admissions of in-patients
CREATE TABLE KV_PatBasInf (
  PatNo INTEGER PRIMARY KEY AUTOINCREMENT,
  PatId TEXT,
  PatName TEXT,
  Sex TEXT,
  IDNumber TEXT,
  Folk TEXT,
  Occupation TEXT,
  Marriage TEXT,
  Birthdate TEXT,
  Age TEXT,
  AgeUnit TEXT,
  Birthplace TEXT,
  BirthplaceCity TEXT,
  BirthplaceCounties TEXT,
  Native TEXT,
  NativeCity TEXT,
  CurrentAddress TEXT,
  CurrentCity TEXT,
  CurrentCounties TEXT,
  CurrAddressTel TEXT,
  CurrAddressZipCode TEXT,
  AnmeldungAddress TEXT,
  AnmelAddCity TEXT,
  AnmelAddCounties TEXT,
  AnmelAddZipCode TEXT,
  DetailedAddress TEXT,
  InHisApproach TEXT,
  WorkAddress TEXT,
  WorkAddressTel TEXT,
  WorkAddressZipCode TEXT,
  Linkman TEXT,
  LinkmanRelation TEXT,
  LinkmanTel TEXT,
  LinkmanAddress TEXT,
  MedOffice TEXT,
  BedRoom TEXT,
  BedNumber TEXT,
  InDate TEXT,
  MainDoctor TEXT,
  MainNarrative TEXT,
  OutpatientDiagnosis TEXT,
  Diagnosis1 TEXT,
  Diagnosis2 TEXT,
  Diagnosis3 TEXT,
  Diagnosis4 TEXT,
  PigeonholeTag TEXT,
  RegDate TEXT,
  Operator TEXT,
  BedName TEXT,
  FamAddress TEXT,
  PigeonholeDT TEXT
);
CREATE INDEX KV_PatBasInf_i1 ON KV_PatBasInf (PatId, InDate);
CREATE INDEX KV_PatBasInf_i2 ON KV_PatBasInf (MedOffice, MainDoctor);

-- KV_PatBasInfOut: archived admissions
CREATE TABLE KV_PatBasInfOut (
  PatNo INTEGER,
  PatId TEXT,
  PatName TEXT,
  Sex TEXT,
  IDNumber TEXT,
  Folk TEXT,
  Occupation TEXT,
  Marriage TEXT,
  Birthdate TEXT,
  Age TEXT,
  AgeUnit TEXT,
  Birthplace TEXT,
  BirthplaceCity TEXT,
  BirthplaceCounties TEXT,
  Native TEXT,
  NativeCity TEXT,
  CurrentAddress TEXT,
  CurrentCity TEXT,
  CurrentCounties TEXT,
  CurrAddressTel TEXT,
  CurrAddressZipCode TEXT,
  AnmeldungAddress TEXT,
  AnmelAddCity TEXT,
  AnmelAddCounties TEXT,
  AnmelAddZipCode TEXT,
  DetailedAddress TEXT,
  InHisApproach TEXT,
  WorkAddress TEXT,
  WorkAddressTel TEXT,
  WorkAddressZipCode TEXT,
  Linkman TEXT,
  LinkmanRelation TEXT,
  LinkmanTel TEXT,
  LinkmanAddress TEXT,
  MedOffice TEXT,
  BedRoom TEXT,
  BedNumber TEXT,
  InDate TEXT,
  MainDoctor TEXT,
  MainNarrative TEXT,
  OutpatientDiagnosis TEXT,
  Diagnosis1 TEXT,
  Diagnosis2 TEXT,
  Diagnosis3 TEXT,
  Diagnosis4 TEXT,
  PigeonholeTag TEXT,
  RegDate TEXT,
  Operator TEXT,
  BedName TEXT,
  FamAddress TEXT,
  PigeonholeDT TEXT
);
CREATE INDEX KV_PatBasInfOut_i1 ON KV_PatBasInfOut (PatId, InDate);
CREATE INDEX KV_PatBasInfOut_i3 ON KV_PatBasInfOut (PatNo);
CREATE INDEX KV_PatBasInfOut_i4 ON KV_PatBasInfOut (PatName, PatNo);

-- KV_AllCity: provinces, cities and counties by area code
CREATE TABLE KV_AllCity (
  Areacode TEXT PRIMARY KEY,
  Province TEXT,
  City TEXT,
  County TEXT
);

-- KV_Gx: relations of contact persons
CREATE TABLE KV_Gx (
  Gx TEXT
);

-- KV_PatSwith: transfer log
CREATE TABLE KV_PatSwith (
  PatNo INTEGER PRIMARY KEY AUTOINCREMENT,
  PatId TEXT,
  PatName TEXT,
  Sex TEXT,
  Age TEXT,
  SouMedOffice TEXT,
  SouMainDoctor TEXT,
  DesMedOffice TEXT,
  DesMainDoctor TEXT,
  SwDate TEXT
);
CREATE INDEX KV_PatSwith_i1 ON KV_PatSwith (PatId);

-- KV_blth: reviewers' notes on returned records
CREATE TABLE KV_blth (
  PatId TEXT,
  ShDate TEXT,
  ShOperator TEXT,
  Note TEXT
);
CREATE INDEX KV_blth_i1 ON KV_blth (PatId);

-- KV_cqyz: long-term doctor's orders
CREATE TABLE KV_cqyz (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  Patid TEXT,
  InDate TEXT,
  zyzh INTEGER,
  fyzh INTEGER,
  kssj TEXT,
  yzlx TEXT,
  yzlr TEXT,
  zxpl TEXT,
  yyfs TEXT,
  ycjl REAL,
  jldw TEXT,
  ytyl REAL,
  yldw TEXT,
  Dm TEXT,
  JJzl REAL,
  Jg REAL,
  Jjje REAL,
  zxks TEXT,
  kzys TEXT,
  lrsj TEXT,
  gzhs TEXT,
  zhzxsj TEXT,
  tzys TEXT,
  tzsjys TEXT,
  tzhs TEXT,
  tzsjhs TEXT,
  fzbz TEXT,
  zxbz INTEGER NOT NULL DEFAULT 0,
  shhs TEXT,
  tzshhs TEXT
);
-- A line is found by its three numbers: no two rows hold them.
CREATE UNIQUE INDEX KV_cqyz_u1 ON KV_cqyz (Patid, zyzh, fyzh);

-- KV_lsyz: temporary doctor's orders
CREATE TABLE KV_lsyz (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  Patid TEXT,
  InDate TEXT,
  zyzh INTEGER,
  fyzh INTEGER,
  kssj TEXT,
  yzlx TEXT,
  yzlr TEXT,
  zxpl TEXT,
  yyfs TEXT,
  ycjl REAL,
  jldw TEXT,
  ytyl REAL,
  yldw TEXT,
  Dm TEXT,
  JJzl REAL,
  Jg REAL,
  Jjje REAL,
  zxks TEXT,
  kzys TEXT,
  lrsj TEXT,
  gzhs TEXT,
  fzbz TEXT,
  zxbz INTEGER NOT NULL DEFAULT 0,
  zxsj TEXT,
  psjg TEXT
);
CREATE UNIQUE INDEX KV_lsyz_u1 ON KV_lsyz (Patid, zyzh, fyzh);

-- KV_YZMB: order templates, one row per line
CREATE TABLE KV_YZMB (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  mbbh TEXT,
  mbxh INTEGER,
  mbmc TEXT,
  mbpym TEXT,
  mbzdym TEXT,
  HoldOperator TEXT,
  Operator TEXT,
  yzlx TEXT,
  yzlr TEXT,
  dm TEXT,
  zxpl TEXT,
  ycjl REAL,
  jldw TEXT,
  ytyl REAL,
  jjzl REAL,
  yldw TEXT,
  yyfs TEXT,
  jg REAL,
  jjje REAL
);
CREATE INDEX KV_YZMB_i1 ON KV_YZMB (mbbh, mbxh);

-- KV_Ypkf: pharmacy stock
CREATE TABLE KV_Ypkf (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  编号 TEXT,
  代码 TEXT,
  药品名称 TEXT,
  规格 TEXT,
  别名 TEXT,
  拼音码 TEXT,
  自定义码 TEXT,
  五笔码 TEXT,
  入库包装 TEXT,
  单价 REAL,
  数量 REAL,
  零售单位 TEXT,
  剂量单位 TEXT,
  药房名称 TEXT
);
CREATE INDEX KV_Ypkf_i1 ON KV_Ypkf (药房名称);

-- KV_Yp: drug catalogue
CREATE TABLE KV_Yp (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  MedNumber TEXT,
  MedName TEXT,
  SecName TEXT,
  Pym TEXT,
  zdym TEXT,
  wbm TEXT,
  Medgg TEXT,
  bz TEXT,
  dw TEXT,
  jldw TEXT,
  cfbl TEXT,
  jcl TEXT,
  grj TEXT,
  lsj TEXT,
  lsdj TEXT,
  dl TEXT,
  jx TEXT,
  ybfl TEXT,
  nhfl TEXT
);
CREATE INDEX KV_Yp_i1 ON KV_Yp (MedNumber);

-- KV_sfxm: charge items
CREATE TABLE KV_sfxm (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  sfdm TEXT,
  pym TEXT,
  zdym TEXT,
  xmdl TEXT,
  sfxm TEXT,
  dw TEXT,
  je REAL,
  flag TEXT,
  Yblx TEXT,
  Hllx TEXT,
  sm1 TEXT,
  sm2 TEXT,
  sm3 TEXT
);
CREATE INDEX KV_sfxm_i1 ON KV_sfxm (sfdm);

-- KV_MaxXh: the last drug number given out (row bh "1")
CREATE TABLE KV_MaxXh (
  bh TEXT,
  MaxXh TEXT
);

-- KV_Bz: purchase packages
CREATE TABLE KV_Bz (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  代码 TEXT,
  进货包装 TEXT
);

-- KV_Dw: retail units
CREATE TABLE KV_Dw (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  代码 TEXT,
  零售单位 TEXT
);

-- KV_jldw: dose units
CREATE TABLE KV_jldw (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  代码 TEXT,
  剂量单位 TEXT
);

-- KV_Ypdl: drug classes
CREATE TABLE KV_Ypdl (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  代码 TEXT,
  药品大类 TEXT
);

-- KV_Jx: dosage forms
CREATE TABLE KV_Jx (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  代码 TEXT,
  剂型 TEXT
);

-- KV_Ybfl: medical-insurance classes of drugs
CREATE TABLE KV_Ybfl (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  代码 TEXT,
  医保分类 TEXT
);

-- KV_NHfl: rural co-operative insurance classes
CREATE TABLE KV_NHfl (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  代码 TEXT,
  农合分类 TEXT
);

-- KV_Xmdl: charge-item classes
CREATE TABLE KV_Xmdl (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  代码 TEXT,
  项目大类 TEXT
);

-- KV_Yblx: medical-insurance types of charge items
CREATE TABLE KV_Yblx (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  代码 TEXT,
  医保类型 TEXT
);

-- KV_Hllx: co-operative care types
CREATE TABLE KV_Hllx (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  代码 TEXT,
  合疗类型 TEXT
);

-- KV_zxpl: order frequencies
CREATE TABLE KV_zxpl (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  代码 TEXT,
  执行频率 TEXT
);

-- KV_yyfs: routes of administration
CREATE TABLE KV_yyfs (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  代码 TEXT,
  用药方式 TEXT
);

-- KV_Hs: nurses
CREATE TABLE KV_Hs (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  代码 TEXT,
  拼音码 TEXT,
  自定义码 TEXT,
  护士姓名 TEXT,
  护士科室 TEXT
);

-- ZUZ_TWD: temperature-chart readings
CREATE TABLE ZUZ_TWD (
  xh INTEGER PRIMARY KEY AUTOINCREMENT,
  PatId TEXT,
  Clrq TEXT,
  Htime INTEGER,
  cllx TEXT,
  kb REAL,
  wljw REAL,
  hx REAL,
  mb REAL,
  xl REAL,
  event TEXT,
  eventtime TEXT,
  InDate TEXT,
  RegDate TEXT,
  tag INTEGER,
  zyts TEXT
);
CREATE INDEX ZUZ_TWD_i1 ON ZUZ_TWD (PatId, Clrq);
-- One reading per patient, date and time point.
CREATE UNIQUE INDEX ZUZ_TWD_u1 ON ZUZ_TWD (PatId, Clrq, Htime);

-- ZUZ_TWDclz: per-day values of the temperature chart
CREATE TABLE ZUZ_TWDclz (
  xh INTEGER PRIMARY KEY AUTOINCREMENT,
  PatId TEXT,
  Clrq TEXT,
  ssts TEXT,
  xyam TEXT,
  xypm TEXT,
  zryl TEXT,
  db TEXT,
  nl TEXT,
  qt TEXT,
  tz TEXT,
  ps TEXT,
  psjg TEXT,
  PsTwo TEXT,
  PsjgTwo TEXT,
  lastqt TEXT,
  InDate TEXT,
  RegDate TEXT
);
CREATE INDEX ZUZ_TWDclz_i1 ON ZUZ_TWDclz (PatId, Clrq);
-- One line of per-day values per patient and date.
CREATE UNIQUE INDEX ZUZ_TWDclz_u1 ON ZUZ_TWDclz (PatId, Clrq);

-- KV_Psyp: skin-test drugs
CREATE TABLE KV_Psyp (
  psyp TEXT
);

-- KV_SMTZGCD: vital-signs sheet
CREATE TABLE KV_SMTZGCD (
  xh INTEGER PRIMARY KEY AUTOINCREMENT,
  patid TEXT,
  clrq TEXT,
  clsj TEXT,
  tw TEXT,
  mb TEXT,
  xl TEXT,
  hx TEXT,
  hxj TEXT,
  xy TEXT,
  xybhd TEXT,
  sz TEXT,
  ytkdx TEXT,
  ztkdx TEXT,
  ztkgfy TEXT,
  ytkgfy TEXT,
  tx TEXT,
  hsqm TEXT,
  Indate TEXT,
  RegDate TEXT
);
CREATE INDEX KV_SMTZGCD_i1 ON KV_SMTZGCD (patid, Indate);
-- One line per patient, date and time.
CREATE UNIQUE INDEX KV_SMTZGCD_u1 ON KV_SMTZGCD (patid, clrq, clsj);

-- KV_CCSDDJLB: oxytocin-infusion sheet during labour
CREATE TABLE KV_CCSDDJLB (
  xh INTEGER PRIMARY KEY AUTOINCREMENT,
  PatId TEXT,
  InDate TEXT,
  BB TEXT,
  RQ TEXT,
  SJ TEXT,
  XY TEXT,
  ND TEXT,
  GS TEXT,
  DS TEXT,
  TW TEXT,
  XJ TEXT,
  GKKZ TEXT,
  TM TEXT,
  XL TEXT,
  TX TEXT,
  JCTJ TEXT,
  CL TEXT,
  CZY TEXT,
  RegDate TEXT
);
CREATE INDEX KV_CCSDDJLB_i1 ON KV_CCSDDJLB (PatId, InDate);

-- KV_HLJLBD: nursing record sheet
CREATE TABLE KV_HLJLBD (
  XH INTEGER PRIMARY KEY AUTOINCREMENT,
  Patid TEXT,
  InDate TEXT,
  CLRQ TEXT,
  CLSJ TEXT,
  ys TEXT,
  TW TEXT,
  MB TEXT,
  HX TEXT,
  XY TEXT,
  XL TEXT,
  XYBHD TEXT,
  XIYANG TEXT,
  RLMC TEXT,
  RLSL TEXT,
  CLMC TEXT,
  CLSL TEXT,
  CLYSXZ TEXT,
  PFQK TEXT,
  GLQK TEXT,
  BZ1 TEXT,
  BZ2 TEXT,
  BQGCJCS TEXT,
  HSQM TEXT,
  regdate TEXT
);
CREATE INDEX KV_HLJLBD_i1 ON KV_HLJLBD (Patid, InDate);

-- Original: exchange table of record page uploads
CREATE TABLE Original (
  bh INTEGER PRIMARY KEY AUTOINCREMENT,
  PatId TEXT,
  InDate TEXT,
  Srno TEXT,
  ServiceType TEXT,
  RecordID TEXT,
  IDCard TEXT,
  BusinessTypeNO TEXT,
  BodyXml TEXT,
  License TEXT,
  AreaCode TEXT,
  OrgCode TEXT,
  OrgName TEXT,
  DomainCode TEXT,
  DomainName TEXT,
  CreateDate TEXT,
  UpdateDate TEXT,
  HandleMark TEXT,
  Pigeonhole TEXT
);
CREATE INDEX Original_i1 ON Original (Srno);

-- KV_Basy: record front pages, one per admission
CREATE TABLE KV_Basy (
  AutoNo INTEGER PRIMARY KEY AUTOINCREMENT,
  YLJG TEXT,
  ZZJGDM TEXT,
  YLFFFS TEXT,
  JKKH TEXT,
  ZYCS TEXT,
  PatID TEXT,
  InDate TEXT,
  XM TEXT,
  XB TEXT,
  CSRQ TEXT,
  NL TEXT,
  GJ TEXT,
  XSENL TEXT,
  XSENLR TEXT,
  XSENLY TEXT,
  XSECSTZ TEXT,
  XSERYTZ TEXT,
  CSDSF TEXT,
  CSDS TEXT,
  CSDX TEXT,
  JGSF TEXT,
  JGS TEXT,
  MZ TEXT,
  SFZH TEXT,
  ZY TEXT,
  HY TEXT,
  XZZ TEXT,
  XZZDH TEXT,
  XZZYB TEXT,
  HKDZ TEXT,
  HKDZYB TEXT,
  GZDWJDZ TEXT,
  GZDWDH TEXT,
  GZDWYB TEXT,
  LXRXM TEXT,
  LXRGX TEXT,
  LXRDZ TEXT,
  LXRDH TEXT,
  RYTJ TEXT,
  ZLLX TEXT,
  RYSJ TEXT,
  RYKB TEXT,
  RYKB_bf TEXT,
  ZKKB TEXT,
  CYSJ TEXT,
  CYKB TEXT,
  CYKB_bf TEXT,
  SJZYTS TEXT,
  MJZZD_ZY TEXT,
  MJZZD_ZY_JBBM TEXT,
  MJZZD TEXT,
  MJZZD_JBBM TEXT,
  SSLCLJ TEXT,
  SYYLJGZYZJ TEXT,
  SYZYZLSB TEXT,
  SYZYZLJS TEXT,
  BZSZ TEXT,
  CYZYZD1 TEXT,
  CYZYZD1JBBM TEXT,
  CYZYZD1RYBQ TEXT,
  CYZYZD2 TEXT,
  CYZYZD2JBBM TEXT,
  CYZYZD2RYBQ TEXT,
  CYZYZD3 TEXT,
  CYZYZD3JBBM TEXT,
  CYZYZD3RYBQ TEXT,
  CYZYZD4 TEXT,
  CYZYZD4JBBM TEXT,
  CYZYZD4RYBQ TEXT,
  CYQTZD1 TEXT,
  CYQTZD1JBBM TEXT,
  CYQTZD1RYBQ TEXT,
  CYQTZD2 TEXT,
  CYQTZD2JBBM TEXT,
  CYQTZD2RYBQ TEXT,
  CYQTZD3 TEXT,
  CYQTZD3JBBM TEXT,
  CYQTZD3RYBQ TEXT,
  CYQTZD5 TEXT,
  CYQTZD5JBBM TEXT,
  CYQTZD5RYBQ TEXT,
  CYQTZD6 TEXT,
  CYQTZD6JBBM TEXT,
  CYQTZD6RYBQ TEXT,
  CYQTZD7 TEXT,
  CYQTZD7JBBM TEXT,
  CYQTZD7RYBQ TEXT,
  CYQTZD8 TEXT,
  CYQTZD8JBBM TEXT,
  CYQTZD8RYBQ TEXT,
  CYQTZD9 TEXT,
  CYQTZD9JBBM TEXT,
  CYQTZD9RYBQ TEXT,
  CYQTZD10 TEXT,
  CYQTZD10JBBM TEXT,
  CYQTZD10RYBQ TEXT,
  CYQTZD11 TEXT,
  CYQTZD11JBBM TEXT,
  CYQTZD11RYBQ TEXT,
  SSZDDWBYY TEXT,
  SSZDDWBYY_JBBM TEXT,
  BLZD TEXT,
  BLZD_JBBM TEXT,
  BLZDH TEXT,
  YWGM TEXT,
  GMYW TEXT,
  SWHZSJ TEXT,
  XX TEXT,
  RH TEXT,
  KZR TEXT,
  ZRYS TEXT,
  ZYYS TEXT,
  ZZYS TEXT,
  ZRHS TEXT,
  JXYS TEXT,
  SXYS TEXT,
  BMY TEXT,
  BAZL TEXT,
  ZKYS TEXT,
  ZKHS TEXT,
  ZKRQ TEXT,
  SSJCZBM1 TEXT,
  SSJCZRQ1 TEXT,
  SSJB1 TEXT,
  SSJCZMC1 TEXT,
  SZ1 TEXT,
  YZ1 TEXT,
  EZ1 TEXT,
  QKYHDJ1 TEXT,
  MZFS1 TEXT,
  MZYS1 TEXT,
  SSJCZBM2 TEXT,
  SSJCZRQ2 TEXT,
  SSJB2 TEXT,
  SSJCZMC2 TEXT,
  SZ2 TEXT,
  YZ2 TEXT,
  EZ2 TEXT,
  QKYHDJ2 TEXT,
  MZFS2 TEXT,
  MZYS2 TEXT,
  SSJCZBM3 TEXT,
  SSJCZRQ3 TEXT,
  SSJB3 TEXT,
  SSJCZMC3 TEXT,
  SZ3 TEXT,
  YZ3 TEXT,
  EZ3 TEXT,
  QKYHDJ3 TEXT,
  MZFS3 TEXT,
  MZYS3 TEXT,
  SSJCZBM4 TEXT,
  SSJCZRQ4 TEXT,
  SSJB4 TEXT,
  SSJCZMC4 TEXT,
  SZ4 TEXT,
  YZ4 TEXT,
  EZ4 TEXT,
  QKYHDJ4 TEXT,
  MZFS4 TEXT,
  MZYS4 TEXT,
  SSJCZBM5 TEXT,
  SSJCZRQ5 TEXT,
  SSJB5 TEXT,
  SSJCZMC5 TEXT,
  SZ5 TEXT,
  YZ5 TEXT,
  EZ5 TEXT,
  QKYHDJ5 TEXT,
  MZFS5 TEXT,
  MZYS5 TEXT,
  SSJCZBM6 TEXT,
  SSJCZRQ6 TEXT,
  SSJB6 TEXT,
  SSJCZMC6 TEXT,
  SZ6 TEXT,
  YZ6 TEXT,
  EZ6 TEXT,
  QKYHDJ6 TEXT,
  MZFS6 TEXT,
  MZYS6 TEXT,
  SSJCZBM7 TEXT,
  SSJCZRQ7 TEXT,
  SSJB7 TEXT,
  SSJCZMC7 TEXT,
  SZ7 TEXT,
  YZ7 TEXT,
  EZ7 TEXT,
  QKYHDJ7 TEXT,
  MZFS7 TEXT,
  MZYS7 TEXT,
  SSJCZBM8 TEXT,
  SSJCZRQ8 TEXT,
  SSJB8 TEXT,
  SSJCZMC8 TEXT,
  SZ8 TEXT,
  YZ8 TEXT,
  EZ8 TEXT,
  QKYHDJ8 TEXT,
  MZFS8 TEXT,
  MZYS8 TEXT,
  LYFS TEXT,
  YZZYJSYLJGMC TEXT,
  YZZSQJSYLJGMC TEXT,
  ZZYJH TEXT,
  ZZYMD TEXT,
  RYQLNSSSJT TEXT,
  RYQLNSSSJXS TEXT,
  RYQLNSSSJFZ TEXT,
  RYHLNSSSJT TEXT,
  RYHLNSSSJXS TEXT,
  RYHLNSSSJFZ TEXT,
  ZYZFY TEXT,
  ZFJE TEXT,
  ZHLYBYLFWF TEXT,
  ZHLYBZLCZF TEXT,
  ZHLHLF TEXT,
  ZHLQTF TEXT,
  ZDLBLZDF TEXT,
  ZDLSYSZDF TEXT,
  ZDLYXXZDF TEXT,
  ZDLLCZDXMF TEXT,
  ZLLFSSZLXMF TEXT,
  ZLLLCWLZLF TEXT,
  ZLLSSZLF TEXT,
  ZLLMZF TEXT,
  ZLLSSF TEXT,
  KFLKFF TEXT,
  ZYLZYZLF TEXT,
  XYLXYF TEXT,
  XYLKJYFFY TEXT,
  ZYYPLCYF TEXT,
  ZYYPLZCYF TEXT,
  XYZPLXF TEXT,
  XYZPLBDBLZPF TEXT,
  XYZPLQDBLZPF TEXT,
  XYZPLNXYZLZPF TEXT,
  XYZPLXBYZLZPF TEXT,
  HCLJCYYCXCLF TEXT,
  HCLZLYYCXCLF TEXT,
  HCLSSYYCXCLF TEXT,
  QTLQTF TEXT
);
CREATE INDEX KV_Basy_i1 ON KV_Basy (PatID, InDate);
-- One front page per admission.
CREATE UNIQUE INDEX KV_Basy_u1 ON KV_Basy (PatID, InDate);

-- KV_Ssbm: surgery codes
CREATE TABLE KV_Ssbm (
  手术代码 TEXT,
  手术名称 TEXT,
  拼音码 TEXT,
  自定义码 TEXT
);

-- KV_Mzfs: anaesthesia methods
CREATE TABLE KV_Mzfs (
  代码 TEXT,
  麻醉方式 TEXT
);

-- KV_WorkSpeed: the progress of record writing, one row per record document of a patient in hospital; what the
-- work-progress list calls with a filter kind and value (the call keeps the rows whose 主治医师, 住院科室, 住院号,
-- 病历类型 or 是否超时 equals the value). A record of a time-limited type ("limit" '1' with a CompletionTime in
-- minutes) is overdue ('是') when more minutes than its CompletionTime lie between the admission and its last
-- save, or the present while it was never saved.
CREATE VIEW KV_WorkSpeed AS
SELECT p.PatId AS 住院号, p.PatName AS 病人姓名, p.MedOffice AS 住院科室, p.MainDoctor AS 主治医师,
  n.MedType AS 病历类型, p.InDate AS 入院时间, t.CompletionTime AS 完成时限, n.LastDateTime AS 最后保存时间,
  CASE WHEN TRIM(COALESCE(n.Submit, '')) = '1' THEN '是' ELSE '否' END AS 是否提交,
  CASE WHEN t."limit" = '1' AND t.CompletionTime IS NOT NULL
        AND (julianday(COALESCE(NULLIF(TRIM(n.LastDateTime), ''), strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')))
             - julianday(TRIM(p.InDate))) * 1440.0 > t.CompletionTime
    THEN '是' ELSE '否' END AS 是否超时
FROM KV_MedNote n
  JOIN KV_PatBasInf p ON p.PatId = n.PatId
  LEFT JOIN KV_MedType t ON t.MedType = n.MedType AND t.Flag = '1'
WHERE p.PigeonholeTag = '0';
