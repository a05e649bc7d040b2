-- The rows a new installation needs, for both engines; installed right after the tables, in the same
-- transaction. The administrator account "Manager" of the department 信息科 is added by the program itself,
-- with its initial password (a setting) stored in hashed form.

-- Settings: the first row is the one the settings grid offers 是/否 for.
INSERT INTO KV_System (Type, Parameter, Notes) VALUES ('限定住院号长度', '否', '是：住院号为固定长度（见住院号位数），录入或生成的住院号左补0');
INSERT INTO KV_System (Type, Parameter, Notes) VALUES ('是否自动生成住院号', '否', '是：病人登记时自动生成住院号');
INSERT INTO KV_System (Type, Parameter, Notes) VALUES ('当前住院号', '0', '最后生成的住院号');
INSERT INTO KV_System (Type, Parameter, Notes) VALUES ('组织机构代码', '', '本院的组织机构代码');
INSERT INTO KV_System (Type, Parameter, Notes) VALUES ('是否限制转科医师', '否', '是：只有主治医师可以为病人转科');
INSERT INTO KV_System (Type, Parameter, Notes) VALUES ('删除病历类型', '否', '是：非主治医师也可删除病历（受级别限制）');
-- Record page upload to the regional data-exchange platform.
INSERT INTO KV_System (Type, Parameter, Notes) VALUES ('上传访问令牌', '', '病历上传：平台分配的访问令牌（32位小写十六进制）');
INSERT INTO KV_System (Type, Parameter, Notes) VALUES ('上传医院名称', '', '病历上传：医院名称');
INSERT INTO KV_System (Type, Parameter, Notes) VALUES ('上传地区代码', '', '病历上传：医院所在地区代码（9位数字）');
INSERT INTO KV_System (Type, Parameter, Notes) VALUES ('上传业务域代码', '', '病历上传：病历业务域代码（9位数字）');
INSERT INTO KV_System (Type, Parameter, Notes) VALUES ('上传业务域名称', '', '病历上传：病历业务域名称');
INSERT INTO KV_System (Type, Parameter, Notes) VALUES ('上传加密密钥', '', '病历上传：与平台约定的加密密钥');

INSERT INTO KV_PatIdLen (PatIdLen) VALUES (10);
INSERT INTO KV_Config (PrintY) VALUES ('0');

INSERT INTO KV_MedOffice (DM, PYM, ZDYM, MedOffice) VALUES ('01', 'XXK', '', '信息科');

INSERT INTO KV_Marriage (DM, PYM, ZDYM, Marriage) VALUES ('1', 'WH', '', '未婚');
INSERT INTO KV_Marriage (DM, PYM, ZDYM, Marriage) VALUES ('2', 'YH', '', '已婚');
INSERT INTO KV_Marriage (DM, PYM, ZDYM, Marriage) VALUES ('3', 'SO', '', '丧偶');
INSERT INTO KV_Marriage (DM, PYM, ZDYM, Marriage) VALUES ('4', 'LH', '', '离婚');
INSERT INTO KV_Marriage (DM, PYM, ZDYM, Marriage) VALUES ('9', 'QT', '', '其他');

INSERT INTO KV_Folk (DM, PYM, ZDYM, Folk) VALUES ('01', 'HZ', '', '汉族');
INSERT INTO KV_Folk (DM, PYM, ZDYM, Folk) VALUES ('02', 'MGZ', '', '蒙古族');
INSERT INTO KV_Folk (DM, PYM, ZDYM, Folk) VALUES ('03', 'HZ', '', '回族');
INSERT INTO KV_Folk (DM, PYM, ZDYM, Folk) VALUES ('04', 'ZZ', '', '藏族');
INSERT INTO KV_Folk (DM, PYM, ZDYM, Folk) VALUES ('05', 'WWEZ', '', '维吾尔族');
INSERT INTO KV_Folk (DM, PYM, ZDYM, Folk) VALUES ('06', 'MZ', '', '苗族');
INSERT INTO KV_Folk (DM, PYM, ZDYM, Folk) VALUES ('07', 'YZ', '', '彝族');
INSERT INTO KV_Folk (DM, PYM, ZDYM, Folk) VALUES ('08', 'ZZ', '', '壮族');
INSERT INTO KV_Folk (DM, PYM, ZDYM, Folk) VALUES ('09', 'MZ', '', '满族');
INSERT INTO KV_Folk (DM, PYM, ZDYM, Folk) VALUES ('99', 'QT', '', '其他');

INSERT INTO KV_Occupation (DM, PYM, ZDYM, Occupation) VALUES ('11', 'GWY', '', '国家公务员');
INSERT INTO KV_Occupation (DM, PYM, ZDYM, Occupation) VALUES ('13', 'ZYJSRY', '', '专业技术人员');
INSERT INTO KV_Occupation (DM, PYM, ZDYM, Occupation) VALUES ('17', 'ZY', '', '职员');
INSERT INTO KV_Occupation (DM, PYM, ZDYM, Occupation) VALUES ('21', 'QYGLRY', '', '企业管理人员');
INSERT INTO KV_Occupation (DM, PYM, ZDYM, Occupation) VALUES ('24', 'GR', '', '工人');
INSERT INTO KV_Occupation (DM, PYM, ZDYM, Occupation) VALUES ('27', 'NM', '', '农民');
INSERT INTO KV_Occupation (DM, PYM, ZDYM, Occupation) VALUES ('31', 'XS', '', '学生');
INSERT INTO KV_Occupation (DM, PYM, ZDYM, Occupation) VALUES ('37', 'XYJR', '', '现役军人');
INSERT INTO KV_Occupation (DM, PYM, ZDYM, Occupation) VALUES ('51', 'ZYZ', '', '自由职业者');
INSERT INTO KV_Occupation (DM, PYM, ZDYM, Occupation) VALUES ('54', 'GTJYZ', '', '个体经营者');
INSERT INTO KV_Occupation (DM, PYM, ZDYM, Occupation) VALUES ('70', 'WYRY', '', '无业人员');
INSERT INTO KV_Occupation (DM, PYM, ZDYM, Occupation) VALUES ('80', 'TLZ', '', '退（离）休人员');
INSERT INTO KV_Occupation (DM, PYM, ZDYM, Occupation) VALUES ('90', 'QT', '', '其他');

INSERT INTO KV_Gx (Gx) VALUES ('本人');
INSERT INTO KV_Gx (Gx) VALUES ('配偶');
INSERT INTO KV_Gx (Gx) VALUES ('子女');
INSERT INTO KV_Gx (Gx) VALUES ('父母');
INSERT INTO KV_Gx (Gx) VALUES ('兄弟姐妹');
INSERT INTO KV_Gx (Gx) VALUES ('其他');

INSERT INTO KV_Psyp (psyp) VALUES ('青霉素');
INSERT INTO KV_Psyp (psyp) VALUES ('头孢');
INSERT INTO KV_Psyp (psyp) VALUES ('链霉素');
INSERT INTO KV_Psyp (psyp) VALUES ('破伤风抗毒素');

INSERT INTO KV_MaxXh (bh, MaxXh) VALUES ('1', '0');
