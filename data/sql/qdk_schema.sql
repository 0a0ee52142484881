-- Data/清单库.mdb: the bill library of both editions.
CREATE TABLE QDK (
  QD_ID INTEGER PRIMARY KEY AUTOINCREMENT,
  QD_NO TEXT COLLATE NOCASE,
  QD_NA TEXT COLLATE NOCASE,
  QD_DW TEXT COLLATE NOCASE,
  QD_SX TEXT COLLATE NOCASE,
  QDLB TEXT COLLATE NOCASE,
  SE_NO TEXT COLLATE NOCASE,
  JSGZ TEXT COLLATE NOCASE
);
CREATE INDEX QDK_QD_NO ON QDK (QD_NO);
CREATE INDEX QDK_SE_NO ON QDK (QDLB, SE_NO);
CREATE TABLE ZYLB (ID INTEGER PRIMARY KEY AUTOINCREMENT, QDLB TEXT COLLATE NOCASE, ZY_NO TEXT COLLATE NOCASE,
  ZY_NA TEXT COLLATE NOCASE);
CREATE TABLE Chapter (ID INTEGER PRIMARY KEY AUTOINCREMENT, QDLB TEXT COLLATE NOCASE, ZY_NO TEXT COLLATE NOCASE,
  CH_NO TEXT COLLATE NOCASE, CH_NA TEXT COLLATE NOCASE);
CREATE TABLE Sector (ID INTEGER PRIMARY KEY AUTOINCREMENT, QDLB TEXT COLLATE NOCASE, CH_NO TEXT COLLATE NOCASE,
  SE_NO TEXT COLLATE NOCASE, SE_NA TEXT COLLATE NOCASE);
CREATE TABLE QDZY (ID INTEGER PRIMARY KEY AUTOINCREMENT, QD_NO TEXT COLLATE NOCASE, CT_ID INTEGER,
  GC_NR TEXT COLLATE NOCASE);
CREATE TABLE XMTZ (ID INTEGER PRIMARY KEY AUTOINCREMENT, QD_NO TEXT COLLATE NOCASE, TZ_NA TEXT COLLATE NOCASE);

-- Rows are written with a short rule key in JSGZ; qdk_finish.sql spells the rules out.
CREATE TEMP TABLE Rules (k TEXT PRIMARY KEY, rule TEXT);
INSERT INTO Rules VALUES
  ('F', '按设计图示尺寸以建筑物首层建筑面积计算'),
  ('V', '按设计图示尺寸以体积计算'),
  ('A', '按设计图示尺寸以面积计算'),
  ('L', '按设计图示尺寸以长度计算'),
  ('N', '按设计图示数量计算'),
  ('T', '按设计图示尺寸以质量计算'),
  ('R', '按设计图示钢筋(网)长度(面积)乘单位理论质量计算'),
  ('VT', '按设计图示尺寸以体积计算。不扣除构件内钢筋、预埋铁件所占体积'),
  ('VW', '按设计图示尺寸以体积计算。扣除门窗、洞口、嵌入墙内的钢筋混凝土柱、梁、圈梁、挑梁、过梁及凹进墙内的壁龛、管槽、暖气槽、消火栓箱所占体积'),
  ('VP', '按设计图示尺寸以体积计算。基础土方按基础垫层底面积乘以挖土深度计算'),
  ('VB', '按挖方清单项目工程量减利用回填方体积(正数)计算'),
  ('VH', '按设计图示尺寸以体积计算。场地回填按回填面积乘平均回填厚度；室内回填按主墙间面积乘回填厚度；基础回填按挖方体积减去自然地坪以下埋设的基础体积'),
  ('AM', '按设计图示尺寸以面积计算。扣除墙裙、门窗洞口及单个>0.3m2的孔洞面积'),
  ('AF', '按设计图示尺寸以面积计算。扣除凸出地面构筑物、设备基础、室内铁道、地沟等所占面积'),
  ('AR', '按设计图示尺寸以面积计算。斜屋顶按斜面积计算，平屋顶按水平投影面积计算'),
  ('AT', '按设计图示尺寸以水平投影面积计算'),
  ('AC', '按设计图示尺寸以水平投影面积计算。不扣除间壁墙、垛、柱、附墙烟囱、检查口和管道所占的面积'),
  ('AD', '以樘计量，按设计图示数量计算；以平方米计量，按设计图示洞口尺寸以面积计算'),
  ('AS', '按建筑面积计算'),
  ('AX', '按模板与现浇混凝土构件的接触面积计算'),
  ('NP', '按设计图示数量或设计图示尺寸以长度计算'),
  ('LP', '按设计图示尺寸以长度计算。不扣除阀门、管件及各种井类所占长度');
